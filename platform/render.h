#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

/// An RGBA picture in memory, rows top to bottom, straight (not premultiplied) alpha.
struct pixmap {
    int width = 0;
    int height = 0;
    std::vector<color> pixels;

    pixmap() = default;
    pixmap(int w, int h, color fill = colors::transparent)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<std::size_t>(width) * height, fill) {}
    color& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    color at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool empty() const { return width == 0 || height == 0; }
};

/// A texture the renderer holds; 0 is none.
using texture_id = std::uint32_t;

/// A corner of a textured triangle, in output pixels; `uv` in [0, 1] across the texture.
struct screen_vertex {
    vec2 position;
    vec2 uv;
    color tint = colors::white;
};

/// Where frames are drawn: the window's renderer, offscreen or not. Coordinates are output pixels,
/// origin top-left; the caller scales layout points by `pixel_scale`.
class renderer {
public:
    virtual ~renderer() = default;

    /// The drawable size in pixels.
    virtual vec2 output_size() const = 0;
    /// Output pixels per layout point (above 1 on a high-density display).
    virtual float pixel_scale() const = 0;

    virtual texture_id create_texture(const pixmap& picture) = 0;
    virtual void destroy_texture(texture_id id) = 0;

    virtual void clear(color c) = 0;
    /// Fills with blending.
    virtual void fill_rect(const rect& r, color c) = 0;
    /// Blends `c` over the whole-pixel box `r` as `fill_rect` does: a panel's dim over the screen.
    /// A renderer may do it its own faster way.
    virtual void dim_rect(const rect& r, color c) { fill_rect(r, c); }
    /// The whole texture stretched over `target`, tinted (and faded by the tint's alpha).
    virtual void draw_texture(texture_id id, const rect& target, color tint = colors::white) = 0;
    /// Textured triangles, three vertices each.
    virtual void draw_triangles(texture_id id, const std::vector<screen_vertex>& vertices) = 0;
    virtual void present() = 0;

    /// What the last drawn frame shows, for screenshots.
    virtual pixmap read_pixels() = 0;
};

enum class font_weight { regular, bold };

/// Renders text with a font: line pictures and glyph widths.
class font_renderer {
public:
    virtual ~font_renderer() = default;
    /// One line, already in visual order, white on transparent at `pixel_size` (tint it to colour it).
    virtual pixmap render_line(std::string_view utf8, int pixel_size, font_weight weight = font_weight::regular) = 0;
    virtual float advance(char32_t cp, int pixel_size, font_weight weight = font_weight::regular) = 0;
    /// Distance between two lines' baselines.
    virtual float line_height(int pixel_size) = 0;
};

}  // namespace grumkin
