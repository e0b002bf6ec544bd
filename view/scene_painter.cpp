#include "view/scene_painter.h"

#include <algorithm>
#include <cmath>

#include "table/card_state.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "scenes/results_scene.h"
#include "scenes/card_turn.h"
#include "scenes/game_scene.h"
#include "scenes/table_marks.h"
#include "scenes/table_camera.h"
#include "table/seat_layout.h"
#include "view/card_art.h"
#include "view/painter_detail.h"
#include "view/pixmap_draw.h"

namespace grumkin {

namespace {

constexpr color bars{8, 30, 16, 255};
constexpr color toggle_on{46, 110, 62, 255};
constexpr color toggle_off{255, 255, 255, 255};
constexpr color toggle_edge{90, 90, 90, 255};

std::uint32_t pack(color c) {
    return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
           (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

color darker(color c, float k) {
    return {static_cast<std::uint8_t>(c.r * k), static_cast<std::uint8_t>(c.g * k), static_cast<std::uint8_t>(c.b * k), c.a};
}

struct hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add_text(const std::string& s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

namespace painter_detail {

bool is_world_object(const game_object& o) {
    return o.has_collider() && o.collider_size().x > 0.0f && !o.get_component<rect_transform>();
}

card_look look_of(const game_object& o, int number) {
    if (card_state::game_ended && number == card_state::grumkin_card) return {true, 1.0f};
    if (const auto* t = o.get_component<card_turn>()) return {t->face_shown(), t->width_share()};
    return {card_turn::face_up(o.rotation_z()), 1.0f};
}

int card_number_of(const game_object& o) {
    for (int n = 1; n <= card_state::card_count; ++n)
        if (card_state::card_name[n - 1] == o.name()) return n;
    return 0;
}

const table_marks* marks_of(const scene& s) {
    const game_object* o = s.find(game_scene_names::marks);
    return o ? o->get_component<table_marks>() : nullptr;
}

}  // namespace painter_detail

using namespace painter_detail;

scene_painter::scene_painter(renderer& out, font_renderer& fonts) : out_(out), fonts_(fonts) {}

scene_painter::~scene_painter() {
    out_.destroy_texture(felt_.id);
    out_.destroy_texture(title_.id);
    for (auto& [k, e] : cards_) out_.destroy_texture(e.id);
    for (auto& [k, e] : narrowed_) out_.destroy_texture(e.id);
    for (auto& [k, e] : shapes_) out_.destroy_texture(e.id);
    for (auto& [k, e] : labels_) out_.destroy_texture(e.id);
}

void scene_painter::draw_felt(vec2 out) {
    const int w = static_cast<int>(out.x), h = static_cast<int>(out.y);
    if (felt_.width != w || felt_.height != h) {
        out_.destroy_texture(felt_.id);
        felt_ = {out_.create_texture(card_art::felt(w, h)), w, h, 0};
    }
    out_.draw_texture(felt_.id, {0, 0, out.x, out.y});
}

const scene_painter::texture_entry& scene_painter::shape(int w, int h, color fill, bool rounded, bool outline,
                                                         color outline_color, float radius) {
    const auto key = std::make_tuple(w, h, pack(fill), rounded ? static_cast<int>(radius) : -1, outline ? pack(outline_color) : 0u,
                                     outline ? 1 : 0);
    texture_entry& e = shapes_[key];
    if (!e.id) {
        pixmap p(w, h);
        fill_rounded_rect(p, 0, 0, static_cast<float>(w), static_cast<float>(h), rounded ? radius : 0.0f, fill);
        if (outline)
            stroke_rounded_rect(p, 0, 0, static_cast<float>(w), static_cast<float>(h), rounded ? radius : 0.0f,
                                std::max(1.5f, radius * 0.18f), outline_color);
        e = {out_.create_texture(p), w, h, 0};
    }
    e.used = draw_count_;
    return e;
}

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
        for (const auto& line : laid) starts.push_back(std::min(line.start_index, text.size()));
        if (starts.empty()) starts.push_back(0);
        int width = 0;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
            std::size_t b = starts[i];
            while (end > b && (text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
            while (b < end && text[b] == ' ') ++b;
            lines.push_back(fonts_.render_line(std::string_view(text).substr(b, end - b), px));
            width = std::max(width, lines.back().width);
        }
        // A little more leading than the face's own keeps paragraphs of Arabic apart.
        const float skip = fonts_.line_height(px);
        const int line_height = static_cast<int>(std::ceil(lines.size() > 1 ? skip * 1.15f : skip));
        // The font's line pictures grow with marks above or below the line, which moves their
        // baseline; lines are set on their baselines (the row most ink lies on: Arabic joins its
        // letters there), so every line is the same step below the one before.
        std::vector<int> shift(lines.size(), 0);
        if (lines.size() > 1) {
            std::vector<int> base(lines.size(), 0);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                long best = -1;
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
            for (std::size_t i = 0; i < lines.size(); ++i) shift[i] = deepest - base[i];
        }
        int height = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            height = std::max(height, static_cast<int>(i) * line_height + shift[i] + std::max(lines[i].height, line_height));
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

void scene_painter::draw_ui(const scene& s, vec2 screen, float scale) {
    for (game_object* o : draw_order(s)) {
        const auto* r = o->get_component<rect_transform>();
        if (!r) continue;
        const rect area = r->screen_rect();
        const auto* c = o->get_component<control>();
        const bool pressed = c && c->pressed();
        if (const auto* img = o->get_component<image>(); img && img->enabled()) {
            if (img->dim_behind().a > 0) out_.fill_rect({0, 0, out_.output_size().x, out_.output_size().y}, img->dim_behind());
            const int w = static_cast<int>(std::lround(area.w * scale)), h = static_cast<int>(std::lround(area.h * scale));
            if (w > 0 && h > 0) {
                const color fill = pressed ? darker(img->fill(), 0.72f) : img->fill();
                if (!img->rounded() && !img->outline()) {
                    out_.fill_rect({area.x * scale, area.y * scale, area.w * scale, area.h * scale}, fill);
                } else {
                    const float radius = std::min(14.0f * scale, std::min(w, h) * 0.5f);
                    const texture_entry& e = shape(w, h, fill, img->rounded(), img->outline(), img->outline_color(), radius);
                    out_.draw_texture(e.id, {std::round(area.x * scale), std::round(area.y * scale), static_cast<float>(w),
                                             static_cast<float>(h)});
                }
            }
        }
        if (o->name() == results_names::panel) draw_end_marks(s, screen, scale);
        rect caption = area;
        if (const auto* t = dynamic_cast<const toggle*>(c)) {
            // The box at the right, where a right-to-left reader starts; its caption just left of it.
            const float side = std::min(area.h * 0.86f, 48.0f);
            const float bx = area.x + area.w - side - 6.0f, by = area.y + (area.h - side) * 0.5f;
            caption.w = std::max(0.0f, bx - 12.0f - area.x);
            const int ps = static_cast<int>(std::lround(side * scale));
            const texture_entry& box = shape(ps, ps, t->isOn() ? toggle_on : toggle_off, true, true,
                                             pressed ? colors::black : toggle_edge, ps * 0.2f);
            out_.draw_texture(box.id, {std::round(bx * scale), std::round(by * scale), static_cast<float>(ps), static_cast<float>(ps)});
            if (t->isOn()) {
                const int px = std::max(1, static_cast<int>(side * 0.8f * scale));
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
        if (const auto* l = o->get_component<label>()) draw_label(*l, caption, scale);
    }
}

void scene_painter::forget_unused() {
    // Pictures of labels and shapes no longer shown (a scene left, a text changed) are let go.
    const std::uint64_t keep_after = draw_count_ > 2 ? draw_count_ - 2 : 0;
    // A card's turn passes through its narrowed pictures in a few frames, and the next turn (of
    // the same card, often) comes seconds later: they are kept a while.
    const std::uint64_t keep_turns_after = draw_count_ > 120 ? draw_count_ - 120 : 0;
    for (auto it = narrowed_.begin(); it != narrowed_.end();) {
        if (it->second.used < keep_turns_after) {
            out_.destroy_texture(it->second.id);
            it = narrowed_.erase(it);
        } else {
            ++it;
        }
    }
    // The full pictures narrowed ones are made from are kept only while some card turns.
    if (narrowed_.empty()) turning_pictures_.clear();
    for (auto it = shapes_.begin(); it != shapes_.end();) {
        if (it->second.used < keep_after) {
            out_.destroy_texture(it->second.id);
            it = shapes_.erase(it);
        } else {
            ++it;
        }
    }
    labels_.erase(std::remove_if(labels_.begin(), labels_.end(),
                                 [&](auto& entry) {
                                     if (entry.second.used >= keep_after) return false;
                                     out_.destroy_texture(entry.second.id);
                                     return true;
                                 }),
                  labels_.end());
}

void scene_painter::forget_faces() {
    // The back keeps its picture; every face is made again in the new look when next shown.
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (it->first.first > 0) {
            out_.destroy_texture(it->second.id);
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = narrowed_.begin(); it != narrowed_.end();) {
        if (std::get<0>(it->first) > 0) {
            out_.destroy_texture(it->second.id);
            it = narrowed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = turning_pictures_.begin(); it != turning_pictures_.end();)
        it = it->first.first > 0 ? turning_pictures_.erase(it) : std::next(it);
    faces_look_ = face_setting::look;
}

void scene_painter::draw(const scene* s, vec2 screen) {
    ++draw_count_;
    narrowed_left_ = 1;
    if (face_setting::look != faces_look_) forget_faces();
    const vec2 out = out_.output_size();
    const float scale = screen.x > 0.0f ? out.x / screen.x : 1.0f;
    // The felt covers the whole output, so no clear is needed under it.
    draw_felt(out);
    if (!s) {
        if (!title_.id) {
            const pixmap t = fonts_.render_line("Grumkin", static_cast<int>(64 * scale), font_weight::bold);
            title_ = {out_.create_texture(t), t.width, t.height, 0};
        }
        out_.draw_texture(title_.id, {std::round((out.x - title_.width) * 0.5f), std::round((out.y - title_.height) * 0.5f),
                                      static_cast<float>(title_.width), static_cast<float>(title_.height)},
                          {250, 245, 232, 255});
        return;
    }
    if (const camera* cam = camera::main(*s)) {
        const rect view = cam->viewport(screen);
        draw_turn_marks(*s, *cam, screen, scale);
        draw_world(*s, *cam, screen, scale);
        // Bars where the screen is wider or narrower than the table allows.
        if (view.x > 0.0f) {
            out_.fill_rect({0, 0, view.x * scale, out.y}, bars);
            out_.fill_rect({(view.x + view.w) * scale, 0, out.x - (view.x + view.w) * scale, out.y}, bars);
        }
        if (view.y > 0.0f) {
            out_.fill_rect({0, 0, out.x, view.y * scale}, bars);
            out_.fill_rect({0, (view.y + view.h) * scale, out.x, out.y - (view.y + view.h) * scale}, bars);
        }
    }
    force_update_canvases();
    draw_ui(*s, screen, scale);
    forget_unused();
}

std::uint64_t scene_painter::picture_signature(const scene* s, vec2 screen) const {
    hasher h;
    h.add(screen.x);
    h.add(screen.y);
    const vec2 out = out_.output_size();
    h.add(out.x);
    h.add(out.y);
    h.add(s);
    if (!s) return h.h;
    h.add_text(s->name());
    h.add(face_setting::look.four_colour);
    h.add(face_setting::look.high_contrast);
    if (const table_marks* marks = marks_of(*s)) {
        h.add(marks->seat_on_turn());
        h.add(marks->draw_due());
        h.add(marks->loser_seat());
    }
    for (const auto& o : s->objects()) {
        if (!is_world_object(*o)) continue;
        h.add(o->active_in_hierarchy());
        h.add(o->position());
        const card_look look = look_of(*o, card_number_of(*o));
        h.add(look.face);
        h.add(look.width_share);
    }
    for (const game_object* o : draw_order(*s)) {
        const auto* r = o->get_component<rect_transform>();
        if (!r) continue;
        h.add(o);
        h.add(r->screen_rect());
        if (const auto* img = o->get_component<image>()) {
            h.add(img->enabled());
            h.add(img->fill());
        }
        if (const auto* c = o->get_component<control>()) h.add(c->pressed());
        if (const auto* t = o->get_component<toggle>()) h.add(t->isOn());
        if (const auto* l = o->get_component<label>()) {
            h.add(l->enabled());
            h.add(l->text_color());
            h.add(l->font_size());
            h.add_text(l->text());
        }
    }
    return h.h;
}

}  // namespace grumkin
