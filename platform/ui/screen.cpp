#include "platform/ui/screen.h"

#include <algorithm>

namespace grumkin {

namespace {

// A landscape phone until the window says otherwise.
int width_ = 1920;
int height_ = 1080;
safe_insets insets_{};

float at_least_zero(float v) { return v > 0.0f ? v : 0.0f; }

}  // namespace

int screen_width() { return width_; }
int screen_height() { return height_; }

void set_screen_size(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
}

safe_insets screen_safe_insets() { return insets_; }

void set_screen_safe_insets(const safe_insets& insets) {
    insets_ = {at_least_zero(insets.left), at_least_zero(insets.top), at_least_zero(insets.right), at_least_zero(insets.bottom)};
}

rect safe_screen_rect() {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const safe_insets in = clamped_safe_insets(insets_, w, h);
    return {in.left, in.top, w - in.left - in.right, h - in.top - in.bottom};
}

safe_insets clamped_safe_insets(const safe_insets& insets, float w, float h) {
    // Each side may take at most a quarter, so the safe part keeps at least half of each axis.
    const auto cut = [](float v, float size) { return std::min(at_least_zero(v), at_least_zero(size) * 0.25f); };
    return {cut(insets.left, w), cut(insets.top, h), cut(insets.right, w), cut(insets.bottom, h)};
}

namespace {

/// The whole 800x480 layout in `w` x `h`, or the 1280x720 one scaled up.
float fitted(float w, float h) {
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    const float down = std::min(w / 800.0f, h / 480.0f);
    if (down < 1.0f) return down;
    return std::max(1.0f, std::min(w / 1280.0f, h / 720.0f));
}

}  // namespace

float window_points_per_layout_point(float w, float h, const safe_insets& insets) {
    const safe_insets in = clamped_safe_insets(insets, w, h);
    const float sw = w - in.left - in.right, sh = h - in.top - in.bottom;
    const float fit = fitted(sw, sh);
    if (fit >= 1.0f || sw <= 0.0f || sh <= 0.0f) return fit;
    // A finger's size, or the whole window's scale where that is larger, as far as the safe area
    // holds the shortest layout: then the columns get tighter, not the controls smaller.
    const float wanted = std::max(std::min(fitted(w, h), 1.0f), finger_points_per_layout_point);
    return std::max(fit, std::min({wanted, sh / shortest_layout_height, h / shortest_table_height, sw / 800.0f, 1.0f}));
}

float window_points_per_layout_point(float w, float h) { return window_points_per_layout_point(w, h, {}); }

}  // namespace grumkin
