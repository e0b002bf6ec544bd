/*
 * Draws a scene's interface objects onto the renderer: backs and veils, toggle boxes, bar charts
 * and text. draw_ui fixes the order of the objects and hands them to draw_ui_object, which draws
 * the parts of one object from back to front and calls draw_bar_chart and draw_label for the parts
 * that need them. Layout comes in screen units, and `scale` turns it into output pixels. Boxes and
 * text are turned into textures once and kept in shapes_ and labels_, where later frames find them
 * by what they look like. An entry is stamped with draw_count_ whenever it is used.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/picking.h"
#include "platform/ui/bar_chart.h"
#include "platform/ui/control.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/toggle.h"
#include "scenes/results_scene.h"
#include "view/painter_detail.h"
#include "view/pixmap_draw.h"
#include "view/scene_painter.h"

// The scene painter's UI: panel and button backs, toggles and labels.

namespace grumkin {

namespace {

constexpr color toggle_on{46, 110, 62, 255};
constexpr color toggle_off{255, 255, 255, 255};
constexpr color toggle_edge{90, 90, 90, 255};
constexpr color hollow_inside{255, 255, 255, 255};

// Scales the three colour channels and leaves alpha alone, so a see-through fill stays as
// see-through as it was. The cast cuts the fraction off: 255 at 0.72 gives 183. `k` must lie in 0
// to 1, or the result may not fit in a byte.
color darker(color c, float k) {
    return {static_cast<std::uint8_t>(c.r * k), static_cast<std::uint8_t>(c.g * k), static_cast<std::uint8_t>(c.b * k), c.a};
}

}  // namespace

using painter_detail::pack;

// Both colours are painted into the pixels, so they are part of the key along with the size.
// Square corners are keyed as -1, apart from a rounded shape whose radius is 0. The outline flag
// is keyed too, which tells an outline whose packed colour is 0 from no outline.
const scene_painter::texture_entry& scene_painter::shape(int w, int h, color fill, bool rounded, bool outline,
                                                         color outline_color, float radius) {
    // The radius as drawn: a shape made for a whole radius is not taken for one a hair larger, whose
    // edge shades differently (a window scaled a little above 1).
    const auto key = std::make_tuple(w, h, pack(fill), rounded ? radius : -1.0f,
                                     outline ? pack(outline_color) : 0u, outline ? 1 : 0);
    texture_entry& e = shapes_[key];
    // Looking up a new key adds an entry without an id; the pixels are made only then.
    if (!e.id) {
        pixmap p(w, h);
        fill_rounded_rect(p, 0, 0, static_cast<float>(w), static_cast<float>(h), rounded ? radius : 0.0f, fill);
        // The outline goes on after the fill, which would otherwise cover it.
        if (outline)
            stroke_rounded_rect(p, 0, 0, static_cast<float>(w), static_cast<float>(h), rounded ? radius : 0.0f,
                                std::max(1.5f, radius * 0.18f), outline_color);
        e = {out_.create_texture(p), w, h, 0};
    }
    e.used = draw_count_;
    return e;
}

// The text's colour is not in the key, because it is applied when the texture is drawn: a label
// that only changes colour keeps its picture. The picture is drawn at its own size and never
// shrunk to the area, so long text can reach past it.
void scene_painter::draw_label(const label& l, const rect& area, float scale) {
    if (!l.enabled() || l.text().empty()) return;
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.font_size()) * scale)));
    const label_key key{&l, l.text(), px, static_cast<int>(l.alignment())};
    texture_entry* entry = nullptr;
    for (auto& [k, e] : labels_)
        if (k == key) entry = &e;
    if (!entry) {
        // Each laid-out line on its own, stacked and aligned inside one picture.
        std::vector<pixmap> lines;
        const std::string& text = l.text();
        const auto& laid = l.lines();
        std::vector<std::size_t> starts;
        // Clamped to the text's length, so that the substr below cannot start beyond the end.
        for (const auto& line : laid) starts.push_back(std::min(line.start_index, text.size()));
        if (starts.empty()) starts.push_back(0);
        int width = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // A line runs up to the start of the next one, and the last to the end of the text.
            // Line breaks and spaces at its ends are then dropped, so they add no width that would
            // put centred or right-aligned lines off.
            std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            std::size_t b = starts[i];
            while (end > b && (text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
            while (b < end && text[b] == ' ') ++b;
            lines.push_back(fonts_.render_line(std::string_view(text).substr(b, end - b), px));
            width = std::max(width, lines.back().width);
        }
        // A little more leading than the face's own keeps paragraphs of Arabic apart.
        const float skip = fonts_.line_height(px);
        // Rounded up to whole pixels: a skip of 30 gives 35 for several lines, and 30 for a single
        // one.
        const int line_height = static_cast<int>(std::ceil(lines.size() > 1 ? skip * 1.15f : skip));
        // The font's line pictures grow with marks above or below the line, which moves their
        // baseline; lines are set on their baselines (the row most ink lies on: Arabic joins its
        // letters there), so every line is the same step below the one before.
        std::vector<int> shift(lines.size(), 0);
        // A single line has no other to agree with, so its shift stays 0.
        if (lines.size() > 1) {
            std::vector<int> base(lines.size(), 0);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // Starts below any possible sum, so the first row looked at is taken even if it
                // has no ink. On a tie the upper row stays.
                long best = -1;
                // The top third is passed over, so marks above the letters there cannot be taken
                // for the baseline.
                for (int y = lines[i].height / 3; y < lines[i].height; ++y) {
                    long ink = 0;
                    for (int x = 0; x < lines[i].width; ++x) ink += lines[i].at(x, y).a;
                    if (ink > best) {
                        best = ink;
                        base[i] = y;
                    }
                }
            }
            const int deepest = *std::max_element(base.begin(), base.end());
            // Lines with a higher baseline are moved down to match the deepest. With baselines at
            // rows 20 and 26 and a line height of 35, the shifts are 6 and 0: the baselines land
            // on rows 26 and 61, exactly 35 apart.
            for (std::size_t i = 0; i < lines.size(); ++i) shift[i] = deepest - base[i];
        }
        int height = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            height = std::max(height, static_cast<int>(i) * line_height + shift[i] + std::max(lines[i].height, line_height));
        // At least one pixel each way, so text that renders to nothing still makes a valid
        // picture.
        pixmap picture(std::max(width, 1), std::max(height, 1));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const pixmap& line = lines[i];
            int x = 0;
            if (l.alignment() == text_align::center) x = (width - line.width) / 2;
            if (l.alignment() == text_align::right) x = width - line.width;
            const int top = static_cast<int>(i) * line_height + shift[i];
            for (int y = 0; y < line.height && top + y < picture.height; ++y)
                for (int xx = 0; xx < line.width && x + xx < picture.width; ++xx) picture.at(x + xx, top + y) = line.at(xx, y);
        }
        labels_.push_back({key, {out_.create_texture(picture), picture.width, picture.height, 0}});
        ++label_pictures_made_;
        entry = &labels_.back().second;
    }
    entry->used = draw_count_;
    const float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    const float ax = area.x * scale, ay = area.y * scale, aw = area.w * scale, ah = area.h * scale;
    float x = ax + (aw - w) * 0.5f;
    if (l.alignment() == text_align::left) x = ax;
    if (l.alignment() == text_align::right) x = ax + aw - w;
    float y = ay + (ah - h) * 0.5f;
    if (l.vertical_alignment() == vertical_align::top) y = ay;
    if (l.vertical_alignment() == vertical_align::bottom) y = ay + ah - h;
    out_.draw_texture(entry->id, {std::round(x), std::round(y), w, h}, l.text_color());
}

// Bars stand on an axis line along the bottom of the area, and the height above that line stands
// for a share of 1.
void scene_painter::draw_bar_chart(const bar_chart& chart, const rect& area, float scale) {
    // Whole pixels throughout, so that every bar of one height is one picture and edges stay sharp.
    const float x0 = std::round(area.x * scale), y0 = std::round(area.y * scale);
    const float w = std::round(area.w * scale), h = std::round(area.h * scale);
    const float base = std::max(1.0f, std::round(2.0f * scale));
    // Without any height above the axis line there is nowhere to put a bar.
    if (w < 1.0f || h <= base) return;
    out_.fill_rect({x0, y0 + h - base, w, base}, chart.axis());
    const float slot = w / static_cast<float>(chart.slots());
    // A bar takes seven tenths of its slot, rounded down: 320 pixels with 10 slots give slots of
    // 32 and bars of 22, with 5 left free on either side.
    const int bar_w = std::max(1, static_cast<int>(std::floor(slot * 0.7f)));
    const float room = h - base;
    const float radius = std::min(3.0f * scale, bar_w * 0.5f);
    const float edge_width = std::max(1.5f, 2.0f * scale);
    for (std::size_t i = 0; i < chart.bars().size(); ++i) {
        const bar_chart::bar& b = chart.bars()[i];
        // Right to left, the first bar takes the last slot: with 10 slots of 32 pixels, bar 0 has
        // place 9 and starts at x0 + 9 * 32 + 5 = x0 + 293.
        const float place = chart.right_to_left() ? static_cast<float>(chart.slots() - 1 - static_cast<int>(i))
                                                  : static_cast<float>(i);
        const float x = std::round(x0 + place * slot + (slot - static_cast<float>(bar_w)) * 0.5f);
        // A bar of no length still shows, as a sliver as high as the base line.
        const int bar_h = std::max(static_cast<int>(base), static_cast<int>(std::lround(std::clamp(b.share, 0.0f, 1.0f) * room)));
        // Measured up from the top of the axis line, so bars of different heights share one foot.
        const float y = y0 + room - static_cast<float>(bar_h);
        const texture_entry& e = shape(bar_w, bar_h, b.fill, true, false, b.fill, radius);
        out_.draw_texture(e.id, {x, y, static_cast<float>(bar_w), static_cast<float>(bar_h)});
        // A hollow bar: a pale inside within an edge of the bar's colour, where the bar is tall and
        // wide enough to have one.
        const int edge = static_cast<int>(std::lround(edge_width));
        if (b.hollow && bar_w > 2 * edge && bar_h > 2 * edge) {
            // The inner radius is smaller by the edge, which keeps the two curves parallel. At
            // scale 1 the edge is 2 and a radius of 3 becomes 1, and a bar 22 wide gets an inside
            // of 18.
            const texture_entry& inside = shape(bar_w - 2 * edge, bar_h - 2 * edge, hollow_inside, true, false, b.fill,
                                                std::max(0.0f, radius - static_cast<float>(edge)));
            out_.draw_texture(inside.id, {x + static_cast<float>(edge), y + static_cast<float>(edge),
                                          static_cast<float>(bar_w - 2 * edge), static_cast<float>(bar_h - 2 * edge)});
        }
    }
}

void scene_painter::draw_ui(const scene& s, vec2 screen, float scale) {
    const game_object* dim = dimming_panel(s);
    // Controls above the panels that come before the dimming panel are drawn last, over its dim.
    std::vector<const game_object*> raised;
    // With no dimming panel nothing is held back, and the objects are drawn in plain draw order.
    bool before_dim = dim != nullptr;
    for (const game_object* o : draw_order(s)) {
        // Cleared before the test below, so the dimming panel itself is never held back.
        if (o == dim) before_dim = false;
        if (before_dim && raised_above_panels(*o))
            raised.push_back(o);
        else
            draw_ui_object(s, *o, screen, scale);
    }
    for (const game_object* o : raised) draw_ui_object(s, *o, screen, scale);
}

// The order here is what puts the parts over one another: the image, the end marks, the toggle's
// box and tick, the chart, then the text. An object without a rect_transform has no place on the
// screen and is skipped.
void scene_painter::draw_ui_object(const scene& s, const game_object& object, vec2 screen, float scale) {
    const game_object* o = &object;
    {
        const auto* r = o->get_component<rect_transform>();
        if (!r) return;
        const rect area = r->screen_rect();
        const auto* c = o->get_component<control>();
        const bool pressed = c && c->pressed();
        if (const auto* img = o->get_component<image>(); img && img->enabled()) {
            // Comes before the object's own back, so it darkens what has been drawn so far and not
            // the panel itself.
            if (img->dim_behind().a > 0) out_.dim_rect({0, 0, out_.output_size().x, out_.output_size().y}, img->dim_behind());
            const int w = static_cast<int>(std::lround(area.w * scale)), h = static_cast<int>(std::lround(area.h * scale));
            if (w > 0 && h > 0) {
                const color fill = pressed ? darker(img->fill(), 0.72f) : img->fill();
                // Plain boxes go straight to the renderer and need no texture. A veil must cover
                // at least 65536 output pixels: 300 by 300 counts, 200 by 200 does not.
                if (!img->rounded() && !img->outline()) {
                    // A large see-through black (the result's veil) is a dim too.
                    const bool veil = fill.r == 0 && fill.g == 0 && fill.b == 0 && fill.a < 255 && w * h >= 65536;
                    const rect box{area.x * scale, area.y * scale, area.w * scale, area.h * scale};
                    // A veil over the whole safe part runs under the notch and the home bar as well.
                    const rect whole{0, 0, out_.output_size().x, out_.output_size().y};
                    // Compared in screen units, before scaling, with half a unit allowed for
                    // rounding.
                    const rect safe = safe_screen_rect();
                    const bool over_safe = std::fabs(area.x - safe.x) < 0.5f && std::fabs(area.y - safe.y) < 0.5f &&
                                           std::fabs(area.w - safe.w) < 0.5f && std::fabs(area.h - safe.h) < 0.5f;
                    if (veil) out_.dim_rect(over_safe ? whole : box, fill);
                    else out_.fill_rect(box, fill);
                } else {
                    // Held to half the shorter side: at scale 1 a box of 100 by 20 gets a radius
                    // of 10 instead of 14.
                    const float radius = std::min(14.0f * scale, std::min(w, h) * 0.5f);
                    const texture_entry& e = shape(w, h, fill, img->rounded(), img->outline(), img->outline_color(), radius);
                    out_.draw_texture(e.id, {std::round(area.x * scale), std::round(area.y * scale), static_cast<float>(w),
                                             static_cast<float>(h)});
                }
            }
        }
        if (o->name() == results_names::panel) draw_end_marks(s, screen, scale);
        rect caption = area;
        // The cast gives null for a null control as well, so objects without one pass by here.
        if (const auto* t = dynamic_cast<const toggle*>(c)) {
            // The box at the right, where a right-to-left reader starts; its caption just left of it.
            const float side = std::min(area.h * 0.86f, 48.0f);
            const float bx = area.x + area.w - side - 6.0f, by = area.y + (area.h - side) * 0.5f;
            // For an area at x 0, 300 wide and 40 high, the box is 34.4 wide and starts at 259.6,
            // leaving the caption 247.6. In a very narrow area the width stops at 0.
            caption.w = std::max(0.0f, bx - 12.0f - area.x);
            const int ps = static_cast<int>(std::lround(side * scale));
            const texture_entry& box = shape(ps, ps, t->isOn() ? toggle_on : toggle_off, true, true,
                                             pressed ? colors::black : toggle_edge, ps * 0.2f);
            out_.draw_texture(box.id, {std::round(bx * scale), std::round(by * scale), static_cast<float>(ps), static_cast<float>(ps)});
            if (t->isOn()) {
                const int px = std::max(1, static_cast<int>(side * 0.8f * scale));
                // The null label keeps this key apart from those of draw_label, which hold a real
                // label's address. Ticks of one pixel size therefore share one picture across
                // toggles.
                const label_key key{nullptr, "\u2714", px, 0};
                texture_entry* mark = nullptr;
                for (auto& [k, e] : labels_)
                    if (k == key) mark = &e;
                if (!mark) {
                    const pixmap p = fonts_.render_line("\u2714", px, font_weight::bold);
                    labels_.push_back({key, {out_.create_texture(p), p.width, p.height, 0}});
                    mark = &labels_.back().second;
                }
                mark->used = draw_count_;
                out_.draw_texture(mark->id,
                                  {std::round(bx * scale + (ps - mark->width) * 0.5f), std::round(by * scale + (ps - mark->height) * 0.5f),
                                   static_cast<float>(mark->width), static_cast<float>(mark->height)},
                                  colors::white);
            }
        }
        if (const auto* chart = o->get_component<bar_chart>()) draw_bar_chart(*chart, area, scale);
        // Uses the caption area, which a toggle has narrowed to keep the text clear of its box.
        if (const auto* l = o->get_component<label>()) draw_label(*l, caption, scale);
    }
}

}  // namespace grumkin
