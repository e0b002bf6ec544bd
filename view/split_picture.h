#pragma once

#include "platform/render.h"

namespace grumkin {

/// A picture given to the renderer in pieces: its opaque middle as a texture of its own, which
/// the renderer copies without blending, and the see-through rim around it (rounded corners,
/// edge, shadow) in four blended strips. A software renderer blends every pixel of a texture that
/// has any see-through one, and a card's opaque middle is most of its picture.
class split_picture {
public:
    split_picture() = default;
    split_picture(renderer& out, const pixmap& picture);
    ~split_picture();
    split_picture(split_picture&& o) noexcept;
    split_picture& operator=(split_picture&& o) noexcept;
    split_picture(const split_picture&) = delete;
    split_picture& operator=(const split_picture&) = delete;

    bool made() const { return out_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Drawn with its top-left corner at the whole pixel (x, y), `drawn_width` whole pixels wide
    /// (its own width, or less for a card turning: the renderer then narrows it).
    void draw(float x, float y, float drawn_width) const;

    /// The opaque middle's bounds, for tests: [x0, x1) x [y0, y1), empty if it has none.
    int core_x0() const { return x0_; }
    int core_x1() const { return x1_; }
    int core_y0() const { return y0_; }
    int core_y1() const { return y1_; }

private:
    void release();

    renderer* out_ = nullptr;
    texture_id core_ = 0, top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
    int width_ = 0, height_ = 0;
    int x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0;
};

/// The largest rectangle of opaque pixels found around the picture's middle column, as
/// [x0, x1) x [y0, y1); all zero when the middle column has no opaque pixel.
struct pixel_box {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
pixel_box opaque_core(const pixmap& p);

/// `src` narrowed to `width` pixels (its height kept), each pixel the linear mix of the two
/// nearest columns weighted by their alpha, as a card turning about its upright axis is seen.
pixmap narrowed_picture(const pixmap& src, int width);

}  // namespace grumkin
