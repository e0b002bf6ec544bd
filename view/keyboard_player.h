#pragma once

#include <string>
#include <vector>

#include "platform/input.h"

namespace grumkin {

class keyboard_focus;

/// Reaches a control or a card with keys alone, as a player following the focus would: Tab to the
/// target's group, arrows towards it, Enter once it has the focus. The autoplay bot plays this way
/// with `--keys`, so a whole game is played through the window's key path.
class keyboard_player {
public:
    /// The next key towards tapping `target`; `nav_key::none` when the focus cannot get there.
    nav_key next_key(const keyboard_focus& focus, const std::string& target);

private:
    std::string last_focus_;
    nav_key last_key_ = nav_key::none;
    int stalls_ = 0;
    // The items passed on the way to `target_`: coming back to one means the arrows go round in a
    // circle (two columns side by side), so the other axis is taken.
    std::string target_;
    std::vector<std::string> passed_;
};

}  // namespace grumkin
