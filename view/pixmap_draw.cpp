/*
 * Draws anti-aliased shapes and copies pictures into pixmaps on the CPU, with colours kept in
 * straight, not premultiplied, alpha. The shapes share one path: shade walks the pixels of a box,
 * a coverage function built on rounded_distance says how much of each is covered, and blend_pixel
 * lays the colour over what is there. The two blits hand their tinted source pixels to blend_pixel
 * directly. Each call draws over the earlier ones, so a shadow has to go in before the shape above
 * it.
 */
#include "view/pixmap_draw.h"

#include <algorithm>
#include <cmath>

namespace grumkin {

namespace {

// Rounds to nearest: 254.6 becomes 255.1 and is cut to 255. Clamping first keeps the cast in
// range.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

/// Signed distance from (px, py) to a rounded rectangle's edge; negative inside.
float rounded_distance(float px, float py, float x, float y, float w, float h, float r) {
    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // Folds the point into one quadrant and measures from the centre of the corner's arc. In a 10
    // x 10 box at the origin with r = 2, the point (5, 1) gives qx = -3 and qy = 1, so the result
    // is 1 + 0 - 2 = -1, one pixel inside the top edge.
    const float qx = std::fabs(px - cx) - (w * 0.5f - r);
    const float qy = std::fabs(py - cy) - (h * 0.5f - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

/// Shades the box (x, y, w, h) grown by `pad` with `c` at each pixel's coverage. Pixels whose
/// centres lie `inset` or more inside every edge (none for a negative inset) take `inner` without
/// asking: the middle of a large panel or mark is most of it.
template <class Coverage>
void shade(pixmap& p, float x, float y, float w, float h, float pad, color c, Coverage coverage, float inset = -1.0f,
           float inner = 0.0f) {
    const int x0 = std::max(0, static_cast<int>(std::floor(x - pad)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y - pad)));
    const int x1 = std::min(p.width, static_cast<int>(std::ceil(x + w + pad)));
    const int y1 = std::min(p.height, static_cast<int>(std::ceil(y + h + pad)));
    // Whole pixels whose centres are in the inner box.
    int ix0 = x1, ix1 = x1, iy0 = y1, iy1 = y1;
    if (inset >= 0.0f && w > 2 * inset && h > 2 * inset) {
        // With x = 0, w = 20 and inset = 3 the inner columns are 3 to 16, centres 3.5 to 16.5.
        // Clamping to x0 matters for a box that starts left of the pixmap: the loop below enters
        // the inner run only when px equals ix0.
        ix0 = std::max(x0, static_cast<int>(std::ceil(x + inset - 0.5f)));
        ix1 = std::min(x1, static_cast<int>(std::floor(x + w - inset - 0.5f)) + 1);
        iy0 = std::max(y0, static_cast<int>(std::ceil(y + inset - 0.5f)));
        iy1 = std::min(y1, static_cast<int>(std::floor(y + h - inset - 0.5f)) + 1);
    }
    for (int py = y0; py < y1; ++py) {
        const bool inner_row = py >= iy0 && py < iy1 && ix0 < ix1;
        for (int px = x0; px < x1; ++px) {
            if (inner_row && px == ix0) {
                if (inner > 0.0f)
                    for (; px < ix1; ++px) blend_pixel(p, px, py, c, inner);
                // With `inner` at 0 the run is jumped over undrawn. Pixel ix1 itself still needs
                // its coverage asked, unless the row ends there.
                px = ix1;
                if (px >= x1) break;
            }
            const float cov = coverage(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
            if (cov > 0.0f) blend_pixel(p, px, py, c, cov);
        }
    }
}

}  // namespace

void blend_pixel(pixmap& p, int x, int y, color c, float coverage) {
    // Pixels outside the pixmap are dropped, which lets blit pass positions beyond the edges
    // without clipping.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    const float a = static_cast<float>(c.a) / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    color& d = p.at(x, y);
    // Most pixels land on opaque or empty ones: no division needed there.
    if (a >= 1.0f || d.a == 0) {
        d = color{c.r, c.g, c.b, to_byte(a * 255.0f)};
        return;
    }
    if (d.a == 255) {
        const float k = 1.0f - a;
        d = color{to_byte(c.r * a + d.r * k), to_byte(c.g * a + d.g * k), to_byte(c.b * a + d.b * k), 255};
        return;
    }
    // Both layers are translucent, so the colours are weighted by alpha and divided by the joint
    // alpha. At half alpha each, 200 over 100 gives out_a = 0.75 and (100 + 25) / 0.75, stored as
    // 167.
    const float da = static_cast<float>(d.a) / 255.0f;
    const float out_a = a + da * (1.0f - a);
    if (out_a <= 0.0f) return;
    const auto mix = [&](std::uint8_t s, std::uint8_t t) {
        return to_byte((static_cast<float>(s) * a + static_cast<float>(t) * da * (1.0f - a)) / out_a);
    };
    d = color{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), to_byte(out_a * 255.0f)};
}

void fill_rounded_rect(pixmap& p, float x, float y, float w, float h, float radius, color c) {
    // Half the shorter side is the largest radius that fits: 30 asked of a 40 x 20 box becomes 10,
    // giving round ends.
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    // A pixel a radius and a pixel inside every edge is covered whole.
    shade(
        p, x, y, w, h, 1.0f, c,
        [&](float px, float py) { return std::clamp(0.5f - rounded_distance(px, py, x, y, w, h, radius), 0.0f, 1.0f); },
        radius + 1.0f, 1.0f);
}

void stroke_rounded_rect(pixmap& p, float x, float y, float w, float h, float radius, float width, color c) {
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    // A pixel a radius and the stroke's width inside every edge is not touched.
    shade(
        p, x, y, w, h, 1.0f, c,
        [&](float px, float py) {
            // The outer shape's coverage less that of the same shape moved in by `width`. For
            // width 2, d = -1 gives 1 - 0 = 1, d = -2 gives 1 - 0.5 = 0.5, and d = -3 gives 0.
            const float d = rounded_distance(px, py, x, y, w, h, radius);
            const float outside = std::clamp(0.5f - d, 0.0f, 1.0f);
            const float inner = std::clamp(0.5f - (d + width), 0.0f, 1.0f);
            return outside - inner;
        },
        std::max(radius, width) + 1.0f, 0.0f);
}

void fill_soft_shadow(pixmap& p, float x, float y, float w, float h, float radius, float blur, color c) {
    radius = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
    // The floor of 0.5 keeps the division below away from zero when blur is 0.
    const float spread = std::max(blur, 0.5f);
    shade(p, x, y, w, h, spread + 1.0f, c, [&](float px, float py) {
        const float d = rounded_distance(px, py, x, y, w, h, radius);
        // Falls from 1 at `spread` inside the edge to 0 at `spread` outside, then is smoothed.
        // With spread 4 and d = 2, t is 0.25 and the coverage about 0.16.
        const float t = std::clamp(0.5f - d / (2.0f * spread), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    });
}

void blit(pixmap& dst, const pixmap& src, int x, int y, color tint, bool flip) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            // Reading from the opposite corner in both axes is the half turn.
            const color s = flip ? src.at(src.width - 1 - sx, src.height - 1 - sy) : src.at(sx, sy);
            if (s.a == 0) continue;
            const color c{static_cast<std::uint8_t>(s.r * tint.r / 255), static_cast<std::uint8_t>(s.g * tint.g / 255),
                          static_cast<std::uint8_t>(s.b * tint.b / 255), static_cast<std::uint8_t>(s.a * tint.a / 255)};
            blend_pixel(dst, x + sx, y + sy, c);
        }
}

void blit_scaled(pixmap& dst, const pixmap& src, float x, float y, float w, float h, color tint) {
    if (src.empty() || w <= 0.0f || h <= 0.0f) return;
    const int x0 = std::max(0, static_cast<int>(std::floor(x))), x1 = std::min(dst.width, static_cast<int>(std::ceil(x + w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y))), y1 = std::min(dst.height, static_cast<int>(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Maps the pixel's centre into the source, where whole numbers fall on pixel centres.
            // Two source columns drawn 4 wide from x = 0 give u = -0.25 for the first pixel; the
            // clamp below then repeats the border column.
            const float u = (static_cast<float>(px) + 0.5f - x) / w * static_cast<float>(src.width) - 0.5f;
            const float v = (static_cast<float>(py) + 0.5f - y) / h * static_cast<float>(src.height) - 0.5f;
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const float fu = u - static_cast<float>(iu), fv = v - static_cast<float>(iv);
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                const int sx = std::clamp(iu + (k & 1), 0, src.width - 1);
                const int sy = std::clamp(iv + (k >> 1), 0, src.height - 1);
                const float wgt = ((k & 1) ? fu : 1.0f - fu) * ((k >> 1) ? fv : 1.0f - fv);
                const color s = src.at(sx, sy);
                // Weighting colour by alpha keeps the hidden colour of transparent pixels out of
                // the edges. An opaque 200 mixed evenly with a transparent pixel sums to 100 at
                // alpha 0.5, and the division below brings back 200.
                const float sa = static_cast<float>(s.a) / 255.0f;
                acc[0] += s.r * sa * wgt;
                acc[1] += s.g * sa * wgt;
                acc[2] += s.b * sa * wgt;
                acc[3] += sa * wgt;
            }
            if (acc[3] <= 0.0f) continue;
            const color c{to_byte(acc[0] / acc[3] * tint.r / 255.0f), to_byte(acc[1] / acc[3] * tint.g / 255.0f),
                          to_byte(acc[2] / acc[3] * tint.b / 255.0f), to_byte(acc[3] * tint.a)};
            blend_pixel(dst, px, py, c);
        }
}

}  // namespace grumkin
