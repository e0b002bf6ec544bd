/*
 * Resolves anchors, pivot and offset into a size and a screen rectangle by recursing up the
 * ancestors that have a rectangle, ending at the safe screen area. Nothing is cached, so a change
 * to a parent shows in the next query.
 */
#include "platform/ui/rect_transform.h"

#include "platform/game_object.h"
#include "platform/ui/screen.h"

namespace grumkin {

rect_transform* rect_transform::parent_rect() const {
    for (const game_object* o = object().parent(); o; o = o->parent())
        if (auto* r = o->get_component<rect_transform>()) return r;
    return nullptr;
}

vec2 rect_transform::size() const {
    vec2 s = size_delta_;
    if (anchor_min_ != anchor_max_) {
        // Ancestor chains are a few objects deep, so recursion is cheap enough here.
        const rect_transform* parent = parent_rect();
        const vec2 area = parent ? parent->size() : vec2{safe_screen_rect().w, safe_screen_rect().h};
        s = s + vec2{area.x * (anchor_max_.x - anchor_min_.x), area.y * (anchor_max_.y - anchor_min_.y)};
    }
    return {s.x > 0.0f ? s.x : 0.0f, s.y > 0.0f ? s.y : 0.0f};
}

rect rect_transform::screen_rect() const {
    const rect_transform* parent = parent_rect();
    const rect area = parent ? parent->screen_rect() : safe_screen_rect();
    const vec2 s = size();
    // In a parent 800 wide at x 0, anchors 0 to 1, pivot 0.5 and size setting -40 give width 760,
    // pivot at 400 and left edge at 20.
    const float px = area.x + area.w * (anchor_min_.x + (anchor_max_.x - anchor_min_.x) * pivot_.x) + anchored_position_.x;
    const float py = area.y + area.h * (anchor_min_.y + (anchor_max_.y - anchor_min_.y) * pivot_.y) + anchored_position_.y;
    return {px - s.x * pivot_.x, py - s.y * pivot_.y, s.x, s.y};
}

}  // namespace grumkin
