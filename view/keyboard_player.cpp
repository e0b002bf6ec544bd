#include "view/keyboard_player.h"

#include <algorithm>
#include <cmath>

#include "view/keyboard_focus.h"

namespace grumkin {

nav_key keyboard_player::next_key(const keyboard_focus& focus, const std::string& target) {
    const focus_item* cur = focus.focused_item();
    // The first key only shows the focus.
    if (!focus.visible() || !cur) return nav_key::left;
    if (target != target_) {
        target_ = target;
        passed_.clear();
    }
    if (cur->name == target) {
        last_focus_.clear();
        stalls_ = 0;
        passed_.clear();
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
    // Along the user's row the arrows walk the slots, whatever lies where (the selected card on its spot).
    if (const auto along = focus.row_key(*cur, *goal)) {
        last_focus_ = cur->name;
        passed_.push_back(cur->name);
        return last_key_ = *along;
    }
    const bool stalled = cur->name == last_focus_;
    stalls_ = stalled ? stalls_ + 1 : 0;
    if (stalls_ > 4) return nav_key::none;
    const float dx = goal->area.center().x - cur->area.center().x, dy = goal->area.center().y - cur->area.center().y;
    bool horizontal = std::fabs(dx) >= std::fabs(dy);
    // The arrow along the wider gap moved nothing: try the other axis.
    if (stalled && (last_key_ == nav_key::left || last_key_ == nav_key::right) == horizontal) horizontal = !horizontal;
    // Back on a control already passed (two columns side by side): the arrows along this axis go
    // round; take the other one. A row's cards are walked as they are.
    const bool again = !stalled && cur->group == focus_group::controls &&
                       std::find(passed_.begin(), passed_.end(), cur->name) != passed_.end();
    if (again && dx != 0.0f && dy != 0.0f) horizontal = std::fabs(dx) < std::fabs(dy);
    if (!stalled) passed_.push_back(cur->name);
    nav_key k = horizontal ? (dx < 0 ? nav_key::left : nav_key::right) : (dy < 0 ? nav_key::up : nav_key::down);
    last_focus_ = cur->name;
    return last_key_ = k;
}

}  // namespace grumkin
