#pragma once

#include "platform/render.h"

namespace grumkin {

// Software drawing into pixmaps, for pictures the game makes once (cards, felt, panel backs).

/// Source-over blending of `c` into the pixel, `coverage` (0..1) scaling its alpha.
void blend_pixel(pixmap& p, int x, int y, color c, float coverage = 1.0f);

/// A rounded rectangle with anti-aliased edges; `radius` 0 gives square corners.
void fill_rounded_rect(pixmap& p, float x, float y, float w, float h, float radius, color c);
/// Its outline, `width` thick, inside the rectangle.
void stroke_rounded_rect(pixmap& p, float x, float y, float w, float h, float radius, float width, color c);
/// A soft shadow: the rounded rectangle blurred by `blur`, darkest `c`.
void fill_soft_shadow(pixmap& p, float x, float y, float w, float h, float radius, float blur, color c);

/// Draws `src` (its alpha as coverage, its colour multiplied by `tint`) with its top-left at (x, y);
/// `flip` turns it by 180 degrees.
void blit(pixmap& dst, const pixmap& src, int x, int y, color tint = colors::white, bool flip = false);
/// `src` scaled (bilinear) into the w x h box at (x, y).
void blit_scaled(pixmap& dst, const pixmap& src, float x, float y, float w, float h, color tint = colors::white);

}  // namespace grumkin
