#include "platform/ui/screen.h"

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

}  // namespace grumkin
