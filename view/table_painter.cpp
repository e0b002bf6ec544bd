#include <algorithm>
#include <cmath>

#include "table/card_state.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "scenes/game_scene.h"
#include "scenes/table_camera.h"
#include "scenes/table_marks.h"
#include "table/seat_layout.h"
#include "view/card_art.h"
#include "view/painter_detail.h"
#include "view/pixmap_draw.h"
#include "view/scene_painter.h"

// The scene painter's table: card pictures, turning cards and the marks of the turn.

namespace grumkin {

namespace {

constexpr double size_step = 1.06;
constexpr color turn_light{255, 236, 150, 60};
constexpr color turn_edge{255, 226, 120, 230};
constexpr color draw_light{150, 205, 255, 46};
constexpr color draw_edge{150, 205, 255, 230};
constexpr color loser_light{255, 120, 96, 70};
constexpr color loser_edge{255, 132, 104, 255};

}  // namespace

using namespace painter_detail;

const scene_painter::card_entry& scene_painter::card_picture(int number, int card_pixels, bool at_rest) {
    // Sizes in steps of 6 %: a card is drawn at its picture's own size, which the software renderer
    // copies without scaling; a resting card shows at most 3 % off its projected size.
    const int step = static_cast<int>(std::lround(std::log(std::max(card_pixels, 12)) / std::log(size_step)));
    auto found = cards_.find({number, step});
    if (found == cards_.end() && !making_ && !at_rest) {
        // A card between its made sizes (gliding, or a back in another row) borrows the nearest one
        // a step or two away rather than adding a picture for every size it passes through.
        for (int d : {1, -1, 2, -2}) {
            found = cards_.find({number, step + d});
            if (found != cards_.end()) break;
        }
    }
    if (found != cards_.end()) {
        found->second.used = draw_count_;
        return found->second;
    }
    card_entry& e = cards_[{number, step}];
    const int px = static_cast<int>(std::lround(std::pow(size_step, step)));
    // Only the renderer keeps the picture; a turn makes its pixels again (see `narrowed`).
    e.picture = split_picture(out_, number > 0 ? card_art::face(number, px, fonts_, faces_look_) : card_art::back(px));
    e.card_pixels = px;
    ++card_pictures_made_;
    e.used = draw_count_;
    return e;
}

const scene_painter::card_entry* scene_painter::narrowed(int number, const card_entry& full, int level) {
    const auto key = std::make_tuple(number, full.card_pixels, level);
    auto it = narrowed_.find(key);
    if (it == narrowed_.end()) {
        if (narrowed_left_ <= 0) return nullptr;
        auto source = sources_.find({number, full.card_pixels});
        if (source == sources_.end()) {
            if (sources_left_ <= 0) return nullptr;
            --sources_left_;
            const int px = full.card_pixels;
            source_entry made{number > 0 ? card_art::face(number, px, fonts_, faces_look_) : card_art::back(px), 0};
            source = sources_.emplace(std::make_pair(number, px), std::move(made)).first;
        }
        source->second.used = draw_count_;
        const pixmap& pixels = source->second.pixels;
        if (pixels.empty()) return nullptr;
        --narrowed_left_;
        card_entry e;
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels.width) * level / 12.0f)));
        e.picture = split_picture(out_, narrowed_picture(pixels, w));
        e.card_pixels = full.card_pixels;
        it = narrowed_.emplace(key, std::move(e)).first;
    }
    it->second.used = draw_count_;
    return &it->second;
}

void scene_painter::prepare_cards(vec2 screen) {
    if (face_setting::look != faces_look_) forget_faces();
    making_ = true;
    scene table("prepare");
    build_table_camera(table);
    const camera& cam = *camera::main(table);
    const float scale = screen.x > 0.0f ? out_.output_size().x / screen.x : 1.0f;
    const auto width_at = [&](vec3 p) {
        const auto l = cam.project(p - vec3{card_size.x * 0.5f, 0, 0}, screen);
        const auto r = cam.project(p + vec3{card_size.x * 0.5f, 0, 0}, screen);
        return l && r ? static_cast<int>(std::lround(std::fabs(r->point.x - l->point.x) * scale)) : 0;
    };
    // Only the back, at every seat's sizes: it is on the table all the time. A face is made when it
    // is first shown (about a tenth of a millisecond), so only the faces on the table are kept.
    for (int seat = 0; seat < 4; ++seat)
        for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) card_picture(0, width_at(*seat_layout::slot_point(seat, slot)), true);
    making_ = false;
}

void scene_painter::draw_row_mark(const camera& cam, int seat, vec2 screen, float scale, color fill, color edge, bool on_felt) {
    const auto band = table_marks::row_band(cam, seat, screen);
    if (!band) return;
    const float pad = row_mark_pad;
    const float x0 = std::round((band->x - pad) * scale), y0 = std::round((band->y - pad) * scale);
    const int w = static_cast<int>(std::lround((band->w + 2 * pad) * scale)), h = static_cast<int>(std::lround((band->h + 2 * pad) * scale));
    if (w <= 0 || h <= 0) return;
    const float radius = std::min(16.0f * scale, std::min(w, h) * 0.3f);
    // On the bare felt the glow is made into a copy of the felt under it: the renderer then
    // copies it rather than blending a see-through picture over it.
    if (on_felt && draw_lit_felt(static_cast<int>(x0), static_cast<int>(y0), w, h, radius, fill, edge)) return;
    const texture_entry& mark = shape(w, h, fill, true, true, edge, radius);
    out_.draw_texture(mark.id, {x0, y0, static_cast<float>(w), static_cast<float>(h)});
}

bool scene_painter::draw_lit_felt(int x, int y, int w, int h, float radius, color fill, color edge) {
    // Only the part on the screen, which the felt covers.
    const int cx0 = std::max(x, 0), cy0 = std::max(y, 0);
    const int cx1 = std::min(x + w, felt_.width), cy1 = std::min(y + h, felt_.height);
    if (cx1 <= cx0 || cy1 <= cy0) return true;
    const rect box{static_cast<float>(cx0), static_cast<float>(cy0), static_cast<float>(cx1 - cx0), static_cast<float>(cy1 - cy0)};
    for (const rect& r : lit_this_frame_)
        if (box.x < r.x + r.w && r.x < box.x + box.w && box.y < r.y + r.h && r.y < box.y + box.h) return false;
    lit_this_frame_.push_back(box);
    texture_entry& e = lit_felt_[std::make_tuple(x, y, w, h, static_cast<int>(std::lround(radius * 16.0f)), pack(fill), pack(edge))];
    if (!e.id) {
        pixmap p = card_art::felt_part(felt_.width, felt_.height, cx0, cy0, cx1 - cx0, cy1 - cy0);
        const float ox = static_cast<float>(x - cx0), oy = static_cast<float>(y - cy0);
        // As the mark's own picture has it: its fill, then its edge over it.
        fill_rounded_rect(p, ox, oy, static_cast<float>(w), static_cast<float>(h), radius, fill);
        stroke_rounded_rect(p, ox, oy, static_cast<float>(w), static_cast<float>(h), radius, std::max(1.5f, radius * 0.18f), edge);
        e = {out_.create_texture(p), p.width, p.height, 0};
    }
    e.used = draw_count_;
    out_.draw_texture(e.id, box);
    return true;
}

void scene_painter::draw_turn_marks(const scene& s, const camera& cam, vec2 screen, float scale) {
    const table_marks* marks = marks_of(s);
    if (!marks) return;
    if (const int seat = marks->seat_on_turn(); seat != table_marks::no_seat)
        draw_row_mark(cam, seat, screen, scale, turn_light, turn_edge, true);
    if (marks->draw_due()) draw_row_mark(cam, 1, screen, scale, draw_light, draw_edge, true);
}

void scene_painter::draw_end_marks(const scene& s, vec2 screen, float scale) {
    // Over the result panel's dim: the loser's row and the grumkin lying in it.
    const camera* cam = camera::main(s);
    const table_marks* marks = marks_of(s);
    if (!cam || !marks || marks->loser_seat() == table_marks::no_seat) return;
    draw_row_mark(*cam, marks->loser_seat(), screen, scale, loser_light, loser_edge, false);
    const game_object* grumkin = s.find(card_state::card_name[card_state::grumkin_card - 1]);
    if (grumkin && grumkin->active_in_hierarchy()) draw_card(*grumkin, *cam, screen, scale);
}

void scene_painter::draw_world(const scene& s, const camera& cam, vec2 screen, float scale) {
    std::vector<const game_object*> cards;
    for (const auto& o : s.objects())
        if (is_world_object(*o) && o->active_in_hierarchy()) cards.push_back(o.get());
    if (cards.empty()) return;
    // Farther planes first; at equal depth the later object lies on top, as picking has it.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const game_object* a, const game_object* b) { return a->position().z > b->position().z; });
    for (const game_object* card : cards) draw_card(*card, cam, screen, scale);
}

void scene_painter::draw_card(const game_object& card, const camera& cam, vec2 screen, float scale) {
    const vec2 out = out_.output_size();
    const vec3 p = card.position();
    const vec2 size = card.collider_size();
    const auto centre = cam.project(p, screen);
    const auto left = cam.project(p - vec3{size.x * 0.5f, 0.0f, 0.0f}, screen);
    const auto right = cam.project(p + vec3{size.x * 0.5f, 0.0f, 0.0f}, screen);
    if (!centre || !left || !right) return;
    const float width = std::fabs(right->point.x - left->point.x) * scale;
    if (width < 2.0f) return;
    const int own = card_number_of(card);
    const card_look look = look_of(card, own);
    const int number = look.face ? own : 0;
    // A card drawn where it lay the frame before has come to rest (a glide has landed, or a resized
    // window has settled), as has one drawn for the first time: it gets a picture of its own size,
    // so what shows is what a touch reaches. Only a moving card borrows a nearby size.
    bool at_rest = false;
    if (own >= 1 && own < static_cast<int>(last_drawn_.size())) {
        last_drawn& last = last_drawn_[static_cast<std::size_t>(own)];
        const float cx = centre->point.x * scale, cy = centre->point.y * scale;
        const bool first = last.width < 0.0f;
        at_rest = first || (std::fabs(last.x - cx) < 0.5f && std::fabs(last.y - cy) < 0.5f && std::fabs(last.width - width) < 0.5f);
        last = {cx, cy, width};
    }
    const card_entry* t = &card_picture(number, static_cast<int>(std::lround(width)), at_rest);
    // A turning card narrows about its upright axis to its edge and widens with its other side.
    float drawn = static_cast<float>(t->picture.width());
    if (look.width_share < 1.0f) {
        const int level = static_cast<int>(std::lround(look.width_share * 12.0f));
        if (level <= 0) return;
        if (level < 12) {
            if (const card_entry* n = narrowed(number, *t, level)) {
                t = n;
                drawn = static_cast<float>(t->picture.width());
            } else {
                // Its narrowed picture comes in a later frame; till then the renderer scales.
                drawn = std::round(drawn * static_cast<float>(level) / 12.0f);
                if (drawn < 1.0f) return;
            }
        }
    }
    const float h = static_cast<float>(t->picture.height());
    const float x = std::round(centre->point.x * scale - drawn * 0.5f);
    const float y = std::round(centre->point.y * scale - h * 0.5f);
    if (x > out.x || y > out.y || x + drawn < 0 || y + h < 0) return;
    t->picture.draw(x, y, drawn);
}

}  // namespace grumkin
