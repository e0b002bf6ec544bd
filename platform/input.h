#pragma once

#include <cstdint>

#include "platform/ui/vec2.h"

namespace grumkin {

/// What the window's user did, in the game's terms.
enum class input_kind {
    press,    // a finger or the mouse button went down at `point`
    release,  // ... and came up
    back,     // Escape or the phone's back key
    quit,     // the window was closed
    resized,  // the window changed size or pixel density
    exposed,  // the window needs its picture again
    key,      // a key that moves the keyboard focus or acts on it (`key`)
};

/// The keys that play the game without a pointer.
enum class nav_key {
    none,
    left,
    right,
    up,
    down,
    next_group,      // Tab
    previous_group,  // Shift+Tab
    activate,        // Enter or Space: a tap on what has the focus
};

struct input_event {
    input_kind kind = input_kind::exposed;
    /// Layout points, origin top-left.
    vec2 point{};
    /// Which pointer: -1 the mouse, else a finger's id; a release matches its press.
    std::int64_t pointer = -1;
    nav_key key = nav_key::none;
};

}  // namespace grumkin
