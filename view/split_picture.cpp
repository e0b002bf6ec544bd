/*
 * Cuts a picture into an opaque core rectangle and up to four strips around it, each its own
 * texture, so that the large middle can be copied without blending. The constructor finds the core
 * with opaque_core and uploads the pieces; draw puts them together again at full or reduced width.
 * The textures belong to the split_picture, which keeps a pointer to its renderer to draw and
 * destroy them, so the renderer must outlive it. Separately, narrowed_picture makes a narrower
 * copy of a picture's pixels.
 */
#include "view/split_picture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace grumkin {

namespace {

// Clamping comes before the rounding, so 255 becomes 255.5 and is cut back to 255 instead of
// overflowing the byte.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Copies the box row by row; x1 and y1 are exclusive, so x0 = 2 and x1 = 5 give three columns. The
// box must lie inside the picture.
pixmap part(const pixmap& p, int x0, int y0, int x1, int y1) {
    pixmap out(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) std::copy_n(&p.pixels[static_cast<std::size_t>(y) * p.width + x0], out.width, &out.at(0, y - y0));
    return out;
}

}  // namespace

// Finds the largest fully opaque rectangle that crosses the middle column. Tying it to that column
// leaves one run per row to consider, so a rectangle over several rows is the overlap of their
// runs. Empty if no middle pixel is opaque.
pixel_box opaque_core(const pixmap& p) {
    if (p.empty()) return {};
    const int mid = p.width / 2;
    // Each row's opaque run through the middle column; -1 where the middle pixel is not opaque.
    std::vector<int> left(p.height, -1), right(p.height, -1);
    for (int y = 0; y < p.height; ++y) {
        const color* row = &p.pixels[static_cast<std::size_t>(y) * p.width];
        if (row[mid].a != 255) continue;
        int l = mid, r = mid + 1;
        while (l > 0 && row[l - 1].a == 255) --l;
        while (r < p.width && row[r].a == 255) ++r;
        left[y] = l;
        right[y] = r;
    }
    pixel_box best;
    long best_area = 0;
    for (int y0 = 0; y0 < p.height; ++y0) {
        int l = 0, r = p.width;
        // Grows the rectangle down from y0 and stops at a row without a run, which it cannot
        // cross. With runs 2..8, 0..10 and 2..8, the middle row alone has area 10, but all three
        // together give 6 * 3 = 18 and win.
        for (int y1 = y0; y1 < p.height && left[y1] >= 0; ++y1) {
            l = std::max(l, left[y1]);
            r = std::min(r, right[y1]);
            const long area = static_cast<long>(r - l) * (y1 + 1 - y0);
            if (area > best_area) {
                best_area = area;
                best = {l, r, y0, y1 + 1};
            }
        }
    }
    return best;
}

pixmap narrowed_picture(const pixmap& src, int width) {
    pixmap out(width, src.height);
    if (out.empty() || src.empty()) return out;
    const float step = static_cast<float>(src.width) / static_cast<float>(width);
    for (int x = 0; x < width; ++x) {
        // Maps the centre of the target column into the source. From 12 columns to 6 the step is
        // 2, so column 0 lands on 0.5, an even mix of source columns 0 and 1.
        const float u = (static_cast<float>(x) + 0.5f) * step - 0.5f;
        const int iu = static_cast<int>(std::floor(u));
        const float fu = u - static_cast<float>(iu);
        const int a = std::clamp(iu, 0, src.width - 1), b = std::clamp(iu + 1, 0, src.width - 1);
        for (int y = 0; y < src.height; ++y) {
            const color s0 = src.at(a, y), s1 = src.at(b, y);
            // Colours are weighted by their alpha, so that a transparent pixel's hidden colour
            // does not tint the edge: opaque white mixed evenly with transparent black stays
            // white, at alpha 128.
            const float a0 = static_cast<float>(s0.a) / 255.0f * (1.0f - fu), a1 = static_cast<float>(s1.a) / 255.0f * fu;
            const float alpha = a0 + a1;
            // Leaves the pixel as the new pixmap has it and avoids dividing by zero below.
            if (alpha <= 0.0f) continue;
            const auto mix = [&](std::uint8_t c0, std::uint8_t c1) {
                return to_byte((static_cast<float>(c0) * a0 + static_cast<float>(c1) * a1) / alpha);
            };
            out.at(x, y) = color{mix(s0.r, s1.r), mix(s0.g, s1.g), mix(s0.b, s1.b), to_byte(alpha * 255.0f)};
        }
    }
    return out;
}

split_picture::split_picture(renderer& out, const pixmap& picture)
    : out_(&out), width_(picture.width), height_(picture.height) {
    const pixel_box core = opaque_core(picture);
    if (core.empty()) {
        // Nothing to copy unblended: the whole picture is its top strip.
        y0_ = y1_ = height_;
        top_ = out.create_texture(picture);
        return;
    }
    x0_ = core.x0;
    x1_ = core.x1;
    y0_ = core.y0;
    y1_ = core.y1;
    core_ = out.create_texture(part(picture, x0_, y0_, x1_, y1_));
    // Top and bottom take the full width, left and right just the core's rows, so no pixel lies in
    // two pieces and gets blended twice. A side that the core reaches gets no texture.
    if (y0_ > 0) top_ = out.create_texture(part(picture, 0, 0, width_, y0_));
    if (y1_ < height_) bottom_ = out.create_texture(part(picture, 0, y1_, width_, height_));
    if (x0_ > 0) left_ = out.create_texture(part(picture, 0, y0_, x0_, y1_));
    if (x1_ < width_) right_ = out.create_texture(part(picture, x1_, y0_, width_, y1_));
}

split_picture::~split_picture() { release(); }

// Relies on the members' default values: the assignment calls release first, which must find out_
// null here.
split_picture::split_picture(split_picture&& o) noexcept { *this = std::move(o); }

split_picture& split_picture::operator=(split_picture&& o) noexcept {
    if (this == &o) return *this;
    // Frees this object's own textures before their ids are overwritten. The self-check has to
    // come earlier, or a self-move would destroy the very textures it is keeping.
    release();
    out_ = std::exchange(o.out_, nullptr);
    core_ = std::exchange(o.core_, 0);
    top_ = std::exchange(o.top_, 0);
    bottom_ = std::exchange(o.bottom_, 0);
    left_ = std::exchange(o.left_, 0);
    right_ = std::exchange(o.right_, 0);
    width_ = o.width_;
    height_ = o.height_;
    x0_ = o.x0_;
    x1_ = o.x1_;
    y0_ = o.y0_;
    y1_ = o.y1_;
    return *this;
}

void split_picture::release() {
    // A null out_ marks an object that owns nothing, as after a move, so a second release does
    // nothing.
    if (!out_) return;
    for (texture_id t : {core_, top_, bottom_, left_, right_}) out_->destroy_texture(t);
    out_ = nullptr;
    core_ = top_ = bottom_ = left_ = right_ = 0;
}

void split_picture::draw(float x, float y, float drawn_width) const {
    if (!out_ || drawn_width <= 0.0f) return;
    // The columns between the pieces, on whole pixels, so that narrowed pieces still meet.
    const float k = drawn_width / static_cast<float>(width_);
    // Scales across but never down. A 100-wide picture with its core at 8..92, drawn 30 wide, puts
    // the seams at round(2.4) = 2 and round(27.6) = 28. Neighbouring pieces use the same seam, so
    // no gap or overlap appears.
    const float c0 = x + std::round(static_cast<float>(x0_) * k), c1 = x + std::round(static_cast<float>(x1_) * k);
    const float right_edge = x + drawn_width;
    const float mid_y = y + static_cast<float>(y0_), mid_h = static_cast<float>(y1_ - y0_);
    const auto piece = [&](texture_id t, float px, float py, float w, float h) {
        // Skips pieces that were not made and strips that narrowing has rounded down to no width.
        if (t && w > 0.0f && h > 0.0f) out_->draw_texture(t, {px, py, w, h});
    };
    piece(top_, x, y, drawn_width, static_cast<float>(y0_));
    piece(left_, x, mid_y, c0 - x, mid_h);
    piece(core_, c0, mid_y, c1 - c0, mid_h);
    piece(right_, c1, mid_y, right_edge - c1, mid_h);
    piece(bottom_, x, y + static_cast<float>(y1_), drawn_width, static_cast<float>(height_ - y1_));
}

}  // namespace grumkin
