/*
 * Flattens the scene's tree into a back-to-front list, parents before children, and answers
 * touches by walking the same list from its end, so the first match is the topmost object.
 */
#include "platform/ui/draw_order.h"

#include "platform/scene.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {

namespace {

void append_shown(game_object* o, std::vector<game_object*>& out) {
    if (!o->active_self()) return;
    out.push_back(o);
    for (game_object* c : o->children()) append_shown(c, out);
}

}  // namespace

std::vector<game_object*> draw_order(const scene& s) {
    std::vector<game_object*> out;
    out.reserve(s.objects().size());
    for (const auto& o : s.objects())
        if (!o->parent()) append_shown(o.get(), out);
    return out;
}

game_object* hit_test(const scene& s, vec2 point) {
    const std::vector<game_object*> order = draw_order(s);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        game_object* o = *it;
        // An object without a collider lets the touch through to whatever lies below it.
        if (!o->has_collider()) continue;
        const auto* r = o->get_component<rect_transform>();
        if (r && r->screen_rect().contains(point)) return o;
    }
    return nullptr;
}

}  // namespace grumkin
