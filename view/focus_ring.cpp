#include "view/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "view/keyboard_focus.h"

namespace grumkin {

namespace {

constexpr color ring{255, 212, 0, 255};
constexpr color edge{10, 10, 10, 230};

void frame(renderer& out, const rect& r, float width, color c) {
    out.fill_rect({r.x, r.y, r.w, width}, c);
    out.fill_rect({r.x, r.y + r.h - width, r.w, width}, c);
    out.fill_rect({r.x, r.y + width, width, r.h - 2 * width}, c);
    out.fill_rect({r.x + r.w - width, r.y + width, width, r.h - 2 * width}, c);
}

}  // namespace

void draw_focus_ring(renderer& out, const keyboard_focus& focus, vec2 screen) {
    if (!focus.visible() || screen.x <= 0.0f) return;
    const focus_item* item = focus.focused_item();
    const float scale = out.output_size().x / screen.x;
    // Widths in layout points, at least a few pixels however small the window.
    const float band = std::max(2.0f, std::round(4.0f * scale));
    const float dark = std::max(1.0f, std::round(2.0f * scale));
    const float gap = std::round(3.0f * scale);
    const rect a = item->area;
    rect r{std::round(a.x * scale) - gap - band - dark, std::round(a.y * scale) - gap - band - dark,
           std::round(a.w * scale) + 2 * (gap + band + dark), std::round(a.h * scale) + 2 * (gap + band + dark)};
    frame(out, r, dark, edge);
    r = {r.x + dark, r.y + dark, r.w - 2 * dark, r.h - 2 * dark};
    frame(out, r, band, ring);
    r = {r.x + band, r.y + band, r.w - 2 * band, r.h - 2 * band};
    frame(out, r, dark, edge);
}

}  // namespace grumkin
