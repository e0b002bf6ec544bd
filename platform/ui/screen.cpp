#include "platform/ui/screen.h"

#include <algorithm>

namespace grumkin {

namespace {

// A landscape phone until the window says otherwise.
int width_ = 1920;
int height_ = 1080;

}  // namespace

int screen_width() { return width_; }
int screen_height() { return height_; }

void set_screen_size(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
}

float window_points_per_layout_point(float w, float h) {
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    const float down = std::min(w / 800.0f, h / 480.0f);
    if (down < 1.0f) return down;
    return std::max(1.0f, std::min(w / 1280.0f, h / 720.0f));
}

}  // namespace grumkin
