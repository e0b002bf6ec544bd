#pragma once

#include "platform/ui/rect.h"

namespace grumkin {

// The screen size in pixels, one for the process: the window sets it when it opens or turns,
// tests set it by hand. Root layout rectangles take their size from it.

int screen_width();
int screen_height();
/// Negative sizes count as 0.
void set_screen_size(int width, int height);

/// How far in from each edge of the screen the system keeps for itself (a phone's notch or camera,
/// its home bar): nothing the player must read or touch lies there, though the felt runs under it.
struct safe_insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool operator==(const safe_insets&) const = default;
};

/// The screen's safe insets in layout points, one for the process like its size: the window sets
/// them with its size (none on a desktop), tests by hand. Negative insets count as 0.
safe_insets screen_safe_insets();
void set_screen_safe_insets(const safe_insets& insets);
/// The part of the screen inside the safe insets (layout points), never less than empty; root
/// layout rectangles lie in it.
rect safe_screen_rect();
/// `insets` (in any unit) given for a screen of `w` x `h` of that unit, each side cut so that at
/// least half of the screen stays safe on each axis: a bad reading never leaves the layout no room.
safe_insets clamped_safe_insets(const safe_insets& insets, float w, float h);

/// The least window points per layout point on a phone's screen: a 52-point control is 44 points
/// (a finger's 7 mm in a phone's browser).
inline constexpr float finger_points_per_layout_point = 44.0f / 52.0f;
/// The lowest safe area, in layout points, the layout is made for: its panels and columns get
/// tighter down to it rather than their controls smaller.
inline constexpr float shortest_layout_height = 436.0f;
/// The lowest whole window, in layout points, the table is made for: below it the rows of cards
/// would reach the controls in the corners.
inline constexpr float shortest_table_height = 455.0f;

/// Window points per layout point for a window of `w` x `h` points. The layout is made for 800x480
/// points and more: a smaller window (a phone held in landscape) shows the 800x480 layout scaled
/// down, under 1, though not under `finger_points_per_layout_point` while the layout keeps 800
/// points of width, `shortest_layout_height` of safe height and `shortest_table_height` in all. A window larger than 1280x720 in both
/// directions shows the 1280x720 layout scaled up, over 1, so the controls and labels grow with the
/// table. 1 between, and for an empty window.
float window_points_per_layout_point(float w, float h);
/// The same for a window of `w` x `h` points whose safe area leaves `insets` (window points): the
/// layout is made for the safe area, so the whole of it lies there. A short safe area (a home bar)
/// keeps the scale the whole window would have, as long as the safe area still holds
/// `shortest_layout_height` and 800 points of width.
float window_points_per_layout_point(float w, float h, const safe_insets& insets);

}  // namespace grumkin
