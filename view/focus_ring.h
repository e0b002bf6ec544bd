#pragma once

#include <vector>

#include "platform/render.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class keyboard_focus;

/// Draws the keyboard focus as a ring around its item, over whatever the frame shows: a bright
/// band between two dark ones, so it stands out on the felt, on a white card and on a button.
/// Nothing while the focus is not shown.
void draw_focus_ring(renderer& out, const keyboard_focus& focus, vec2 screen);

/// Draws the hint's light: the same ring around each of `areas` (layout points), in the hint's
/// green, so it does not read as the keyboard focus.
void draw_hint_rings(renderer& out, const std::vector<rect>& areas, vec2 screen);

}  // namespace grumkin
