#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/ui/vec2.h"
#include "view/keyboard_focus.h"

namespace grumkin {

class scene;

/// Takes the window's input to the engine: a press reaches the UI first, else the nearest card
/// under it (`pick`), or on the marked band of the row the user draws from, that row's card nearest
/// it (`reach_draw_row`), as one touch through the engine's touch path; a control shows its pressed look
/// until its press ends. The back key goes to the engine's back key; the other keys move the
/// keyboard focus or tap what it rests on.
class input_router {
public:
    /// Handles one event on the current scene, on a screen of `screen` layout points.
    void handle(const input_event& e, vec2 screen);
    /// The name of the object the last press reached; empty when it reached nothing.
    const std::string& last_target() const { return last_target_; }
    /// Pointer presses handled so far (a finger or the mouse).
    std::uint64_t presses() const { return presses_; }
    keyboard_focus& focus() { return focus_; }
    const keyboard_focus& focus() const { return focus_; }

private:
    struct held {
        std::int64_t pointer;
        std::string name;  // the pressed control's object; scenes may change while it is held
    };
    std::vector<held> held_;
    std::string last_target_;
    keyboard_focus focus_;
    std::uint64_t presses_ = 0;
};

}  // namespace grumkin
