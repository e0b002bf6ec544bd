/*
 * Turns an ad panel into at most one touch per frame. The panel's tree is searched for a control,
 * and the per-ad choice kept between calls decides whether its name is handed out now or later.
 */
#include "sim/ad_bot.h"

#include "platform/engine.h"
#include "platform/ui/control.h"

namespace grumkin {

namespace {

/// The first touchable object of the panel: what a player taps to close it.
const game_object* find_close(const game_object& o) {
    if (!o.active_self()) return nullptr;
    if (o.has_collider() && o.get_component<control>()) return &o;
    // Depth first: an object that qualifies wins over its children, and an earlier child's whole
    // subtree over later children.
    for (const game_object* child : o.children())
        if (const game_object* found = find_close(*child)) return found;
    return nullptr;
}

}  // namespace

bool ad_bot::panel_up() {
    const game_object* root = engine::get().modal_root();
    return root && root->active_in_hierarchy();
}

std::string ad_bot::close_control() {
    const game_object* control = panel_up() ? find_close(*engine::get().modal_root()) : nullptr;
    return control ? control->name() : std::string();
}

std::optional<std::string> ad_bot::next_touch() {
    const std::string control = close_control();
    if (control.empty()) return std::nullopt;
    if (deciding_) {
        deciding_ = false;
        watching_ = random_.range(0, 1) == 1;
        watched_for_ = 0.0f;
    } else {
        watched_for_ += engine::get().unscaled_delta_time();
    }
    // The ad's first call adds no time, so with 6 seconds and half-second frames the thirteenth
    // call returns the name.
    if (watching_ && watched_for_ < watch_seconds_) return std::nullopt;
    (watching_ ? watched_ : closed_at_once_) += 1;
    deciding_ = true;
    return control;
}

}  // namespace grumkin
