#include "view/scene_painter.h"

#include <algorithm>
#include <cmath>

#include "table/card_state.h"
#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/card_turn.h"
#include "scenes/game_scene.h"
#include "scenes/hint_light.h"
#include "scenes/table_marks.h"
#include "view/card_art.h"
#include "view/focus_ring.h"
#include "view/painter_detail.h"

namespace grumkin {

namespace {

constexpr color bars{8, 30, 16, 255};
// Narrowed pictures of turning cards a frame may make: a few cards start turning at once in play,
// and each picture costs a small share of a frame.
constexpr int narrowed_per_frame = 12;
// Full pictures made again for narrowing a frame may make: each costs about a tenth of a millisecond.
constexpr int sources_per_frame = 4;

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

const hint_light* hint_of(const scene& s) {
    const game_object* o = s.find(game_scene_names::hint_light_name);
    return o ? o->get_component<hint_light>() : nullptr;
}

}  // namespace painter_detail

using namespace painter_detail;

scene_painter::scene_painter(renderer& out, font_renderer& fonts) : out_(out), fonts_(fonts) {}

scene_painter::~scene_painter() {
    out_.destroy_texture(felt_.id);
    out_.destroy_texture(title_.id);
    for (auto& [k, e] : shapes_) out_.destroy_texture(e.id);
    for (auto& [k, e] : lit_felt_) out_.destroy_texture(e.id);
    for (auto& [k, e] : labels_) out_.destroy_texture(e.id);
}

std::vector<scene_painter::kept_piece> scene_painter::kept() const {
    const auto pixels = [](int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; };
    kept_piece cards{"card pictures"}, sources{"card pictures' pixels for narrowing"}, flips{"narrowed flip pictures"};
    kept_piece glow{"glow pieces on the felt"}, felt{"felt"}, shapes{"panel, button and mark shapes"}, labels{"label pictures"};
    for (const auto& [k, e] : cards_) {
        ++cards.count;
        cards.bytes += pixels(e.picture.width(), e.picture.height());
    }
    for (const auto& [k, e] : sources_) {
        ++sources.count;
        sources.bytes += pixels(e.pixels.width, e.pixels.height);
    }
    for (const auto& [k, e] : narrowed_) {
        ++flips.count;
        flips.bytes += pixels(e.picture.width(), e.picture.height());
    }
    for (const auto& [k, e] : lit_felt_) {
        ++glow.count;
        glow.bytes += pixels(e.width, e.height);
    }
    for (const texture_entry* e : {&felt_, &title_})
        if (e->id) {
            ++felt.count;
            felt.bytes += pixels(e->width, e->height);
        }
    for (const auto& [k, e] : shapes_) {
        ++shapes.count;
        shapes.bytes += pixels(e.width, e.height);
    }
    for (const auto& [k, e] : labels_) {
        ++labels.count;
        labels.bytes += pixels(e.width, e.height);
    }
    return {cards, sources, flips, glow, felt, shapes, labels};
}

void scene_painter::draw_felt(vec2 out) {
    const int w = static_cast<int>(out.x), h = static_cast<int>(out.y);
    if (felt_.width != w || felt_.height != h) {
        out_.destroy_texture(felt_.id);
        felt_ = {out_.create_texture(card_art::felt(w, h)), w, h, 0};
        for (auto& [k, e] : lit_felt_) out_.destroy_texture(e.id);
        lit_felt_.clear();
    }
    out_.draw_texture(felt_.id, {0, 0, out.x, out.y});
}

void scene_painter::forget_unused() {
    // Pictures of labels and shapes no longer shown (a scene left, a text changed) are let go.
    const std::uint64_t keep_after = draw_count_ > 2 ? draw_count_ - 2 : 0;
    // A card's turn shows each of its narrowed pictures in a frame or two, and a card often turns
    // again soon (drawn, then laid in its row): they are kept a little longer than a turn.
    const std::uint64_t keep_turns_after = draw_count_ > 40 ? draw_count_ - 40 : 0;
    // Drops the entries last drawn before `after`; `release` lets go of what an entry holds.
    const auto drop_older = [](auto& cache, std::uint64_t after, auto release) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.used < after) {
                release(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    const auto destroy = [this](const auto& e) { out_.destroy_texture(e.id); };
    drop_older(narrowed_, keep_turns_after, [](const auto&) {});
    // A face paired away, or at a size a glide passed through, is not shown again soon.
    drop_older(cards_, draw_count_ > 240 ? draw_count_ - 240 : 0, [](const auto&) {});
    // A turn's narrowed pictures are all made within its first frames.
    drop_older(sources_, draw_count_ > 20 ? draw_count_ - 20 : 0, [](const auto&) {});
    // The marked rows come back with every turn round the table, and making a glow again costs a
    // frame a few milliseconds.
    drop_older(lit_felt_, draw_count_ > 600 ? draw_count_ - 600 : 0, destroy);
    drop_older(shapes_, keep_after, destroy);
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
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = narrowed_.begin(); it != narrowed_.end();) {
        if (std::get<0>(it->first) > 0) {
            it = narrowed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (it->first.first > 0) {
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    faces_look_ = face_setting::look;
}

void scene_painter::draw(const scene* s, vec2 screen) {
    ++draw_count_;
    narrowed_left_ = narrowed_per_frame;
    sources_left_ = sources_per_frame;
    lit_this_frame_.clear();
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
    if (title_.id) {
        // The first picture's title is not shown again once a scene is up.
        out_.destroy_texture(title_.id);
        title_ = {};
    }
    if (const camera* cam = camera::main(*s)) {
        const rect view = cam->viewport(screen);
        draw_turn_marks(*s, *cam, screen, scale);
        draw_world(*s, *cam, screen, scale);
        // Bars where the screen's safe part is wider or narrower than the table allows; the felt
        // alone runs under a notch or a home bar.
        const rect safe = safe_screen_rect();
        if (view.w < safe.w - 0.5f) {
            out_.fill_rect({0, 0, view.x * scale, out.y}, bars);
            out_.fill_rect({(view.x + view.w) * scale, 0, out.x - (view.x + view.w) * scale, out.y}, bars);
        }
        if (view.h < safe.h - 0.5f) {
            out_.fill_rect({0, 0, out.x, view.y * scale}, bars);
            out_.fill_rect({0, (view.y + view.h) * scale, out.x, out.y - (view.y + view.h) * scale}, bars);
        }
    }
    force_update_canvases();
    draw_ui(*s, screen, scale);
    // Over everything the table shows, as the keyboard's ring is.
    if (const hint_light* hint = hint_of(*s)) draw_hint_rings(out_, hint->lit_areas(screen), screen);
    forget_unused();
}

}  // namespace grumkin
