/*
 * Draws rings around areas given in layout points, as filled bars in output pixels. Both entry
 * points pass their areas to ring_around, after leaving early on a screen without width, since the
 * scale divides by it.
 */
#include "view/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "view/keyboard_focus.h"

namespace grumkin {

namespace {

constexpr color ring{255, 212, 0, 255};
constexpr color hint_ring{96, 255, 150, 255};
constexpr color edge{10, 10, 10, 230};

// The side bars stop short of the top and bottom ones, so no corner is painted twice; the dark
// edge is translucent.
void frame(renderer& out, const rect& r, float width, color c) {
    out.fill_rect({r.x, r.y, r.w, width}, c);
    out.fill_rect({r.x, r.y + r.h - width, r.w, width}, c);
    out.fill_rect({r.x, r.y + width, width, r.h - 2 * width}, c);
    out.fill_rect({r.x + r.w - width, r.y + width, width, r.h - 2 * width}, c);
}

void ring_around(renderer& out, const rect& a, vec2 screen, color bright) {
    const float scale = out.output_size().x / screen.x;
    // Widths in layout points, at least a few pixels however small the window.
    const float band = std::max(2.0f, std::round(4.0f * scale));
    const float dark = std::max(1.0f, std::round(2.0f * scale));
    const float gap = std::round(3.0f * scale);
    // Grows the area outwards on every side. At scale 1 the outset is 3 + 4 + 2 = 9 pixels: x 100,
    // width 50 becomes x 91, width 68.
    rect r{std::round(a.x * scale) - gap - band - dark, std::round(a.y * scale) - gap - band - dark,
           std::round(a.w * scale) + 2 * (gap + band + dark), std::round(a.h * scale) + 2 * (gap + band + dark)};
    frame(out, r, dark, edge);
    r = {r.x + dark, r.y + dark, r.w - 2 * dark, r.h - 2 * dark};
    frame(out, r, band, bright);
    r = {r.x + band, r.y + band, r.w - 2 * band, r.h - 2 * band};
    // This inner edge lies within the gap: at scale 1 it takes 2 of its 3 pixels.
    frame(out, r, dark, edge);
}

}  // namespace

void draw_focus_ring(renderer& out, const keyboard_focus& focus, vec2 screen) {
    if (!focus.visible() || screen.x <= 0.0f) return;
    ring_around(out, focus.focused_item()->area, screen, ring);
}

void draw_hint_rings(renderer& out, const std::vector<rect>& areas, vec2 screen) {
    if (screen.x <= 0.0f) return;
    for (const rect& a : areas) ring_around(out, a, screen, hint_ring);
}

}  // namespace grumkin
