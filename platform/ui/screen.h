#pragma once

namespace grumkin {

// The screen size in pixels, one for the process: the window sets it when it opens or turns,
// tests set it by hand. Root layout rectangles take their size from it.

int screen_width();
int screen_height();
/// Negative sizes count as 0.
void set_screen_size(int width, int height);

}  // namespace grumkin
