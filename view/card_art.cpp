#include "view/card_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "view/pixmap_draw.h"

namespace grumkin::card_art {

namespace {

constexpr color red{196, 28, 40, 255};
constexpr color near_black{24, 24, 32, 255};
constexpr color grumkin_ink{104, 36, 150, 255};
constexpr color paper{252, 251, 247, 255};
constexpr color edge{140, 140, 146, 255};
constexpr color court_gold{205, 160, 40, 255};

/// The part of `p` that is not transparent.
pixmap trimmed(const pixmap& p) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y).a > 8) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < x0) return {};
    pixmap out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.at(x - x0, y - y0) = p.at(x, y);
    return out;
}

/// A glyph run scaled to fit `max_w` x `max_h`, centred on (cx, cy).
void glyphs_at(pixmap& dst, font_renderer& fonts, const char* text, bool bold, float cx, float cy, float max_w,
               float max_h, color ink, bool flip = false) {
    // Rendered large, then fitted: the drawn height is what the reader sees, whatever the face's metrics.
    const int px = std::max(8, static_cast<int>(max_h * 1.6f));
    // The pack repeats a few glyphs at a few sizes: each is rendered once.
    static std::map<std::tuple<const font_renderer*, std::string, int, bool>, pixmap> rendered;
    auto key = std::make_tuple(&fonts, std::string(text), px, bold);
    auto it = rendered.find(key);
    if (it == rendered.end())
        it = rendered.emplace(key, trimmed(fonts.render_line(text, px, bold ? font_weight::bold : font_weight::regular))).first;
    pixmap g = it->second;
    if (g.empty()) return;
    const float scale = std::min(max_w / static_cast<float>(g.width), max_h / static_cast<float>(g.height));
    const float w = static_cast<float>(g.width) * scale, h = static_cast<float>(g.height) * scale;
    if (flip) {
        pixmap turned(g.width, g.height);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) turned.at(x, y) = g.at(g.width - 1 - x, g.height - 1 - y);
        g = std::move(turned);
    }
    blit_scaled(dst, g, cx - w * 0.5f, cy - h * 0.5f, w, h, ink);
}

struct card_box {
    float x, y, w, h, r;
};

card_box body(int card_pixels, pixmap& p) {
    const float cw = static_cast<float>(card_pixels);
    const float m = std::round(cw * margin);
    const card_box b{m, m, cw, std::round(cw * card_height / card_width), std::max(2.0f, cw * 0.08f)};
    fill_soft_shadow(p, b.x + cw * 0.02f, b.y + cw * 0.035f, b.w, b.h, b.r, std::max(1.5f, cw * 0.035f), {0, 0, 0, 120});
    return b;
}

}  // namespace

int picture_width(int card_pixels) { return card_pixels + 2 * static_cast<int>(std::round(card_pixels * margin)); }
int picture_height(int card_pixels) {
    return static_cast<int>(std::round(card_pixels * card_height / card_width)) +
           2 * static_cast<int>(std::round(card_pixels * margin));
}

const char* value_text(int value) {
    static const char* const names[] = {"?", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "\u2605"};
    return names[value >= 1 && value <= 13 ? value : 0];
}

const char* suit_symbol(int number) {
    static const char* const suits[] = {"\u2663", "\u2666", "\u2665", "\u2660"};
    return suits[(std::clamp(number, 1, 48) - 1) % 4];
}

bool is_red(int number) {
    const int suit = (std::clamp(number, 1, 48) - 1) % 4;
    return suit == 1 || suit == 2;
}

pixmap face(int number, int card_pixels, font_renderer& fonts) {
    card_pixels = std::max(card_pixels, 16);
    // Every face of one size starts from the same blank card.
    static std::map<int, std::pair<pixmap, card_box>> blanks;
    auto it = blanks.find(card_pixels);
    if (it == blanks.end()) {
        pixmap blank(picture_width(card_pixels), picture_height(card_pixels));
        const card_box b = body(card_pixels, blank);
        fill_rounded_rect(blank, b.x, b.y, b.w, b.h, b.r, paper);
        stroke_rounded_rect(blank, b.x, b.y, b.w, b.h, b.r, std::max(1.0f, b.w * 0.012f), edge);
        it = blanks.emplace(card_pixels, std::make_pair(std::move(blank), b)).first;
    }
    pixmap p = it->second.first;
    const card_box b = it->second.second;

    const bool grumkin = number == 49;
    const int value = grumkin ? 13 : (std::clamp(number, 1, 48) - 1) / 4 + 1;
    const color ink = grumkin ? grumkin_ink : (is_red(number) ? red : near_black);
    const char* suit = grumkin ? "\u2605" : suit_symbol(number);
    const char* text = value_text(value);

    // Corner index: the value at least 0.28 of the card's width high, the suit under it.
    const float iw = b.w * 0.30f, ih = b.w * 0.30f, sh = b.w * 0.20f;
    const float ix = b.x + b.w - b.w * 0.06f - iw * 0.5f, iy = b.y + b.w * 0.06f + ih * 0.5f;
    glyphs_at(p, fonts, text, true, ix, iy, iw, ih, ink);
    if (!grumkin) glyphs_at(p, fonts, suit, false, ix, iy + ih * 0.5f + sh * 0.75f, sh, sh, ink);
    const float jx = b.x + b.w * 0.06f + iw * 0.5f, jy = b.y + b.h - b.w * 0.06f - ih * 0.5f;
    glyphs_at(p, fonts, text, true, jx, jy, iw, ih, ink, true);
    if (!grumkin) glyphs_at(p, fonts, suit, false, jx, jy - ih * 0.5f - sh * 0.75f, sh, sh, ink, true);

    const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
    if (grumkin) {
        stroke_rounded_rect(p, b.x + b.w * 0.1f, b.y + b.w * 0.1f, b.w * 0.8f, b.h - b.w * 0.2f, b.r, std::max(1.0f, b.w * 0.03f),
                            grumkin_ink);
        glyphs_at(p, fonts, "\u2605", false, cx, cy, b.w * 0.62f, b.w * 0.62f, court_gold);
        glyphs_at(p, fonts, "\u263A", false, cx, cy + b.w * 0.02f, b.w * 0.26f, b.w * 0.26f, grumkin_ink);
    } else if (value >= 11) {
        stroke_rounded_rect(p, b.x + b.w * 0.16f, b.y + b.w * 0.42f, b.w * 0.68f, b.h - b.w * 0.84f, b.r * 0.6f,
                            std::max(1.0f, b.w * 0.025f), court_gold);
        glyphs_at(p, fonts, text, true, cx, cy - b.w * 0.1f, b.w * 0.5f, b.w * 0.5f, ink);
        glyphs_at(p, fonts, suit, false, cx, cy + b.w * 0.3f, b.w * 0.22f, b.w * 0.22f, ink);
    } else {
        glyphs_at(p, fonts, suit, false, cx, cy, b.w * 0.5f, b.w * 0.5f, ink);
    }
    return p;
}

pixmap back(int card_pixels) {
    card_pixels = std::max(card_pixels, 16);
    pixmap p(picture_width(card_pixels), picture_height(card_pixels));
    const card_box b = body(card_pixels, p);
    fill_rounded_rect(p, b.x, b.y, b.w, b.h, b.r, paper);
    stroke_rounded_rect(p, b.x, b.y, b.w, b.h, b.r, std::max(1.0f, b.w * 0.012f), edge);
    const float inset = b.w * 0.07f;
    const float fx = b.x + inset, fy = b.y + inset, fw = b.w - 2 * inset, fh = b.h - 2 * inset;
    pixmap field(p.width, p.height);
    fill_rounded_rect(field, fx, fy, fw, fh, b.r * 0.6f, {30, 62, 140, 255});
    // A lattice of diagonal lines over the field.
    const float period = std::max(4.0f, b.w * 0.11f), line = std::max(1.0f, period * 0.18f);
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x) {
            color& c = field.at(x, y);
            if (c.a == 0) continue;
            const float u = std::fmod(static_cast<float>(x + y) + 1000.0f * period, period);
            const float v = std::fmod(static_cast<float>(x - y) + 1000.0f * period, period);
            if (u < line || v < line) c = color{86, 124, 200, c.a};
        }
    blit(p, field, 0, 0);
    stroke_rounded_rect(p, fx, fy, fw, fh, b.r * 0.6f, std::max(1.0f, b.w * 0.02f), {200, 210, 235, 255});
    return p;
}

pixmap felt(int width, int height) {
    pixmap p(width, height, {0, 0, 0, 255});
    if (p.empty()) return p;
    const float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.45f;
    const float inv = 1.0f / (cx * cx + cy * cy);
    for (int y = 0; y < height; ++y) {
        const float dy = static_cast<float>(y) - cy;
        color* row = &p.at(0, y);
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) - cx;
            const float t = std::min(1.0f, (dx * dx + dy * dy) * inv * 1.6f);
            // A little grain keeps the cloth from banding.
            std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
            h = (h ^ (h >> 13)) * 1274126177u;
            h ^= h >> 16;
            const float grain = static_cast<float>(h & 15u) - 7.5f;
            const float k = 1.0f - 0.55f * t * t;
            row[x] = color{static_cast<std::uint8_t>(std::clamp(22.0f * k + grain * 0.4f, 0.0f, 255.0f)),
                           static_cast<std::uint8_t>(std::clamp(112.0f * k + grain, 0.0f, 255.0f)),
                           static_cast<std::uint8_t>(std::clamp(58.0f * k + grain * 0.6f, 0.0f, 255.0f)), 255};
        }
    }
    return p;
}

}  // namespace grumkin::card_art
