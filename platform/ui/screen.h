#pragma once

namespace grumkin {

// The screen size in pixels, one for the process: the window sets it when it opens or turns,
// tests set it by hand. Root layout rectangles take their size from it.

int screen_width();
int screen_height();
/// Negative sizes count as 0.
void set_screen_size(int width, int height);

/// Window points per layout point for a window of `w` x `h` points. The layout is made for 800x480
/// points and more: a smaller window (a phone held in landscape) shows the 800x480 layout scaled
/// down, under 1. A window larger than 1280x720 in both directions shows the 1280x720 layout scaled
/// up, over 1, so the controls and labels grow with the table. 1 between, and for an empty window.
float window_points_per_layout_point(float w, float h);

}  // namespace grumkin
