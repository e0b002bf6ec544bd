#include "view/keyboard_player.h"

#include <cmath>

#include "view/keyboard_focus.h"

namespace grumkin {

nav_key keyboard_player::next_key(const keyboard_focus& focus, const std::string& target) {
    const focus_item* cur = focus.focused_item();
    // The first key only shows the focus.
    if (!focus.visible() || !cur) return nav_key::left;
    if (cur->name == target) {
        last_focus_.clear();
        stalls_ = 0;
        return nav_key::activate;
    }
    const focus_item* goal = nullptr;
    for (const focus_item& i : focus.items())
        if (i.name == target) goal = &i;
    if (!goal) return nav_key::none;
    if (goal->group != cur->group) {
        last_focus_ = cur->name;
        return last_key_ = nav_key::next_group;
    }
    const bool stalled = cur->name == last_focus_;
    stalls_ = stalled ? stalls_ + 1 : 0;
    if (stalls_ > 4) return nav_key::none;
    const float dx = goal->area.center().x - cur->area.center().x, dy = goal->area.center().y - cur->area.center().y;
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    // The arrow along the wider gap moved nothing: try the other axis.
    if (stalled && (last_key_ == nav_key::left || last_key_ == nav_key::right) == horizontal) horizontal = !horizontal;
    nav_key k = horizontal ? (dx < 0 ? nav_key::left : nav_key::right) : (dy < 0 ? nav_key::up : nav_key::down);
    last_focus_ = cur->name;
    return last_key_ = k;
}

}  // namespace grumkin
