#include "view/card_art.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "view/pixmap_draw.h"

namespace grumkin::card_art {

namespace {

constexpr color red{196, 28, 40, 255};
constexpr color near_black{24, 24, 32, 255};
constexpr color grumkin_ink{104, 36, 150, 255};
constexpr color paper{252, 251, 247, 255};
constexpr color edge{140, 140, 146, 255};
constexpr color court_gold{205, 160, 40, 255};
constexpr color court_field{250, 238, 205, 255};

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

/// A glyph run rendered once per text, size and weight, trimmed to its ink.
const pixmap& glyph_run(font_renderer& fonts, const char* text, bool bold, float height) {
    // Rendered large, then fitted: the drawn height is what the reader sees, whatever the face's metrics.
    const int px = std::max(8, static_cast<int>(height * 1.6f));
    // The pack repeats a few glyphs at a few sizes: each is rendered once.
    static std::map<std::tuple<const font_renderer*, std::string, int, bool>, pixmap> rendered;
    auto key = std::make_tuple(&fonts, std::string(text), px, bold);
    auto it = rendered.find(key);
    if (it == rendered.end())
        it = rendered.emplace(key, trimmed(fonts.render_line(text, px, bold ? font_weight::bold : font_weight::regular))).first;
    return it->second;
}

pixmap turned(const pixmap& g) {
    pixmap t(g.width, g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) t.at(x, y) = g.at(g.width - 1 - x, g.height - 1 - y);
    return t;
}

/// The drawn size of a glyph run `max_h` high: narrowed to `max_w` if wider (so "10" stands as
/// tall as "7"), never stretched.
vec2 fitted_size(const pixmap& g, float max_w, float max_h) {
    if (g.empty()) return {};
    const float h = max_h, w = static_cast<float>(g.width) * max_h / static_cast<float>(g.height);
    return {std::min(w, max_w), h};
}

/// A glyph run fitted into `max_w` x `max_h` (height kept, width narrowed if need be), centred on (cx, cy).
void glyphs_at(pixmap& dst, font_renderer& fonts, const char* text, bool bold, float cx, float cy, float max_w,
               float max_h, color ink, bool flip = false, bool narrow = false) {
    const pixmap& g = glyph_run(fonts, text, bold, max_h);
    if (g.empty()) return;
    // An index too wide for its box is narrowed and keeps its height; a symbol keeps its shape.
    float h = max_h, w = static_cast<float>(g.width) * max_h / static_cast<float>(g.height);
    if (w > max_w && narrow) {
        w = max_w;
    } else if (w > max_w) {
        h *= max_w / w;
        w = max_w;
    }
    if (flip)
        blit_scaled(dst, turned(g), cx - w * 0.5f, cy - h * 0.5f, w, h, ink);
    else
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

/// The classic pip layout of values 1 to 10 in the box (x, y, w, h): two columns and a middle one,
/// the lower half's pips turned, as printed cards have them.
void draw_pips(pixmap& p, font_renderer& fonts, const char* suit, int value, float x, float y, float w, float h, float u,
               color ink) {
    if (value == 1) {
        const float s = u * 0.42f;
        glyphs_at(p, fonts, suit, false, x + w * 0.5f, y + h * 0.5f, s, s, ink);
        return;
    }
    const float ps = std::min(u * 0.16f, h * 0.23f);
    // Columns and rows as shares of the box; rows run from the top pip's centre to the bottom one's.
    struct pip {
        float col, row;
    };
    static const std::vector<pip> layouts[11] = {
        {}, {},
        {{0.5f, 0}, {0.5f, 1}},
        {{0.5f, 0}, {0.5f, 0.5f}, {0.5f, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.75f}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1.0f / 3}, {1, 1.0f / 3}, {0.5f, 0.5f}, {0, 2.0f / 3}, {1, 2.0f / 3}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5f, 1.0f / 6}, {0, 1.0f / 3}, {1, 1.0f / 3}, {0, 2.0f / 3}, {1, 2.0f / 3}, {0.5f, 5.0f / 6}, {0, 1}, {1, 1}},
    };
    const float x0 = x + ps * 0.7f, x1 = x + w - ps * 0.7f;
    const float y0 = y + ps * 0.5f, y1 = y + h - ps * 0.5f;
    for (const pip& q : layouts[std::clamp(value, 2, 10)]) {
        const float px = x0 + (x1 - x0) * q.col, py = y0 + (y1 - y0) * q.row;
        glyphs_at(p, fonts, suit, false, px, py, ps, ps, ink, q.row > 0.5f);
    }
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

color suit_ink(int number, const card_face_look& look) {
    if (number == 49) return grumkin_ink;
    const int suit = (std::clamp(number, 1, 48) - 1) % 4;
    if (look.high_contrast) {
        static constexpr color deep[4] = {{0, 0, 0, 255}, {170, 0, 0, 255}, {170, 0, 0, 255}, {0, 0, 0, 255}};
        static constexpr color deep_four[4] = {{0, 100, 20, 255}, {0, 40, 180, 255}, {170, 0, 0, 255}, {0, 0, 0, 255}};
        return (look.four_colour ? deep_four : deep)[suit];
    }
    if (look.four_colour) {
        static constexpr color four[4] = {{16, 128, 56, 255}, {24, 86, 204, 255}, red, near_black};
        return four[suit];
    }
    return is_red(number) ? red : near_black;
}

pixmap face(int number, int card_pixels, font_renderer& fonts, const card_face_look& look) {
    card_pixels = std::max(card_pixels, 16);
    // Every face of one size and look starts from the same blank card.
    static std::map<std::pair<int, bool>, std::pair<pixmap, card_box>> blanks;
    auto it = blanks.find({card_pixels, look.high_contrast});
    if (it == blanks.end()) {
        pixmap blank(picture_width(card_pixels), picture_height(card_pixels));
        const card_box b = body(card_pixels, blank);
        // High contrast: pure white paper in a black edge three times as thick.
        fill_rounded_rect(blank, b.x, b.y, b.w, b.h, b.r, look.high_contrast ? color{255, 255, 255, 255} : paper);
        stroke_rounded_rect(blank, b.x, b.y, b.w, b.h, b.r, std::max(1.0f, b.w * (look.high_contrast ? 0.036f : 0.012f)),
                            look.high_contrast ? color{0, 0, 0, 255} : edge);
        it = blanks.emplace(std::make_pair(card_pixels, look.high_contrast), std::make_pair(std::move(blank), b)).first;
    }
    pixmap p = it->second.first;
    const card_box b = it->second.second;

    const bool grumkin = number == 49;
    const int value = grumkin ? 13 : (std::clamp(number, 1, 48) - 1) / 4 + 1;
    const color ink = suit_ink(number, look);
    const char* suit = grumkin ? "\u2605" : suit_symbol(number);
    const char* text = value_text(value);

    const float u = b.w;
    // Corner index: the value 0.27 of the card's width high ("10" narrowed to the same height), its
    // suit beside it on the inner side; upright at the top right, turned at the bottom left. The
    // centre art keeps to the box between the two indices, clear of both.
    const float ih = u * 0.27f, sh = u * 0.19f, inset = u * 0.07f, top = u * 0.06f;
    {
        const pixmap& g = glyph_run(fonts, text, true, ih);
        const vec2 vs = fitted_size(g, u * 0.31f, ih);
        const float vx = b.x + b.w - inset - vs.x * 0.5f, vy = b.y + top + ih * 0.5f;
        glyphs_at(p, fonts, text, true, vx, vy, vs.x, ih, grumkin ? court_gold : ink, false, true);
        glyphs_at(p, fonts, text, true, b.x + b.w - vx + b.x, b.y + b.h - (vy - b.y), vs.x, ih, grumkin ? court_gold : ink, true,
                  true);
        if (!grumkin) {
            const float sx = vx - vs.x * 0.5f - u * 0.03f - sh * 0.5f;
            glyphs_at(p, fonts, suit, false, sx, vy, sh, sh, ink);
            glyphs_at(p, fonts, suit, false, b.x + b.w - sx + b.x, b.y + b.h - (vy - b.y), sh, sh, ink, true);
        }
    }
    const float art_top = b.y + top + ih + u * 0.06f, art_bottom = b.y + b.h - top - ih - u * 0.06f;
    const float art_left = b.x + u * 0.18f, art_right = b.x + b.w - u * 0.18f;
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
    if (grumkin) {
        // A card of its own colour, so the odd one out is known at a glance.
        fill_rounded_rect(p, art_left - u * 0.06f, art_top, art_right - art_left + u * 0.12f, art_bottom - art_top, b.r * 0.7f,
                          grumkin_ink);
        glyphs_at(p, fonts, "\u2605", false, cx, cy, u * 0.58f, u * 0.58f, court_gold);
        glyphs_at(p, fonts, "\u263B", false, cx, cy + u * 0.015f, u * 0.2f, u * 0.2f, grumkin_ink);
    } else if (value >= 11) {
        // The court: a framed figure (a knight for the jack, a crowned queen) over the suit, the
        // frame as wide as the pips' columns reach.
        const float fl = b.x + u * 0.13f, fw = b.w - u * 0.26f, fhgt = art_bottom - art_top;
        fill_rounded_rect(p, fl, art_top, fw, fhgt, b.r * 0.6f, look.high_contrast ? color{255, 255, 255, 255} : court_field);
        stroke_rounded_rect(p, fl, art_top, fw, fhgt, b.r * 0.6f, std::max(1.0f, u * 0.025f), court_gold);
        const char* figure = value == 11 ? "\u265E" : "\u265B";
        const float fh = fhgt * 0.62f;
        glyphs_at(p, fonts, figure, false, cx, art_top + fhgt * 0.4f, fw * 0.8f, fh, ink);
        const float ps = fhgt * 0.2f;
        glyphs_at(p, fonts, suit, false, cx, art_bottom - ps * 0.8f, ps, ps, ink);
    } else {
        draw_pips(p, fonts, suit, value, art_left, art_top, art_right - art_left, art_bottom - art_top, u, ink);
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
    // A lattice of diagonal lines over the field, each pixel shaded by how much of it a line
    // covers: no line falls between pixels or doubles on them, so the pattern beats with no grid.
    // Small cards get fewer, wider-spaced lines, never closer than a few pixels.
    const float period = std::max(6.0f, b.w * 0.12f), half_line = std::max(0.6f, period * 0.11f);
    const auto coverage = [&](float t) {
        float d = std::fmod(t, period);
        if (d < 0) d += period;
        d = std::min(d, period - d) / 1.41421356f;  // distance across the diagonal line, in pixels
        return std::clamp(half_line + 0.5f - d, 0.0f, 1.0f);
    };
    constexpr color line_ink{96, 134, 208, 255};
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x) {
            color& c = field.at(x, y);
            if (c.a == 0) continue;
            const float px = static_cast<float>(x) + 0.5f - fx, py = static_cast<float>(y) + 0.5f - fy;
            const float k = std::max(coverage(px + py), coverage(px - py));
            if (k <= 0.0f) continue;
            const auto mix = [&](std::uint8_t a, std::uint8_t l) {
                return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(l) - static_cast<float>(a)) * k + 0.5f);
            };
            c = color{mix(c.r, line_ink.r), mix(c.g, line_ink.g), mix(c.b, line_ink.b), c.a};
        }
    blit(p, field, 0, 0);
    stroke_rounded_rect(p, fx, fy, fw, fh, b.r * 0.6f, std::max(1.0f, b.w * 0.02f), {200, 210, 235, 255});
    return p;
}

pixmap felt(int width, int height) { return felt_part(width, height, 0, 0, width, height); }

pixmap felt_part(int width, int height, int x0, int y0, int w, int h) {
    pixmap p(w, h, {0, 0, 0, 255});
    if (p.empty()) return p;
    const float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.45f;
    const float inv = 1.0f / (cx * cx + cy * cy);
    // Each column's share of the distance from the light, made once: the felt is made before the
    // first frame, so its loop is kept free of branches and calls.
    std::vector<float> dx2(static_cast<std::size_t>(w));
    for (int px = 0; px < w; ++px) {
        const float dx = static_cast<float>(x0 + px) - cx;
        dx2[static_cast<std::size_t>(px)] = dx * dx;
    }
    const auto byte = [](float v) { return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)); };
    for (int py = 0; py < h; ++py) {
        const int y = y0 + py;
        const float dy = static_cast<float>(y) - cy;
        const float dy2 = dy * dy;
        const std::uint32_t gy = static_cast<std::uint32_t>(y) * 668265263u;
        color* row = &p.at(0, py);
        int px = 0;
#ifdef __SSE2__
        // Four pixels at a time, in the same order of operations as the loop below, so the felt is
        // the same to the bit.
        const __m128 v_dy2 = _mm_set1_ps(dy2), v_inv = _mm_set1_ps(inv), v_16 = _mm_set1_ps(1.6f), one = _mm_set1_ps(1.0f);
        const __m128 v_055 = _mm_set1_ps(0.55f), v_75 = _mm_set1_ps(7.5f), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f);
        const __m128i lane = _mm_set_epi32(3, 2, 1, 0), m15 = _mm_set1_epi32(15), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const auto mul32 = [](__m128i a, __m128i b) {  // the low 32 bits of each product (SSE2 has no pmulld)
            const __m128i even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
            return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
        };
        const auto clamp_to_int = [&](__m128 v) { return _mm_cvttps_epi32(_mm_max_ps(zero, _mm_min_ps(top, v))); };
        for (; px + 4 <= w; px += 4) {
            const __m128 d = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(_mm_loadu_ps(&dx2[static_cast<std::size_t>(px)]), v_dy2), v_inv), v_16);
            const __m128 t = _mm_min_ps(d, one);
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(x0 + px), lane);
            __m128i g = _mm_add_epi32(mul32(xs, _mm_set1_epi32(374761393)), _mm_set1_epi32(static_cast<int>(gy)));
            g = mul32(_mm_xor_si128(g, _mm_srli_epi32(g, 13)), _mm_set1_epi32(1274126177));
            g = _mm_xor_si128(g, _mm_srli_epi32(g, 16));
            const __m128 grain = _mm_sub_ps(_mm_cvtepi32_ps(_mm_and_si128(g, m15)), v_75);
            const __m128 k = _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(v_055, t), t));
            const __m128i r = clamp_to_int(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(22.0f), k), _mm_mul_ps(grain, _mm_set1_ps(0.4f))));
            const __m128i gr = clamp_to_int(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(112.0f), k), grain));
            const __m128i b = clamp_to_int(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(58.0f), k), _mm_mul_ps(grain, _mm_set1_ps(0.6f))));
            // color is r, g, b, a in memory: a little-endian word 0xAABBGGRR.
            const __m128i out = _mm_or_si128(_mm_or_si128(r, _mm_slli_epi32(gr, 8)), _mm_or_si128(_mm_slli_epi32(b, 16), alpha));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + px), out);
        }
#endif
        for (; px < w; ++px) {
            const int x = x0 + px;
            const float d = (dx2[static_cast<std::size_t>(px)] + dy2) * inv * 1.6f;
            const float t = d < 1.0f ? d : 1.0f;
            // A little grain keeps the cloth from banding.
            std::uint32_t g = static_cast<std::uint32_t>(x) * 374761393u + gy;
            g = (g ^ (g >> 13)) * 1274126177u;
            g ^= g >> 16;
            const float grain = static_cast<float>(g & 15u) - 7.5f;
            const float k = 1.0f - 0.55f * t * t;
            row[px] = color{byte(22.0f * k + grain * 0.4f), byte(112.0f * k + grain), byte(58.0f * k + grain * 0.6f), 255};
        }
    }
    return p;
}

}  // namespace grumkin::card_art
