/*
 * Works out once a frame whose turn it is, which rows are empty and who lost, and shows this
 * through the colours, visibility and positions of labels on the table. The turn comes from two
 * sources: events name the computer seat, while the shared card state tells whether play is
 * stopped, dealt or over. Positions come from projecting the rows' card slots through the scene's
 * camera, and are recomputed when the screen or its safe part changes. Once there is a loser, the
 * result box is moved clear of that seat's row and label.
 */
#include "scenes/table_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "table/card_state.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "results/audioscript.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "scenes/hint_light.h"
#include "scenes/ui_builder.h"
#include "table/seat_layout.h"

namespace grumkin {

namespace {
constexpr color lit_back{250, 214, 90, 235};
constexpr color lit_text{30, 24, 8, 255};
}  // namespace

// Labels the scene has already set are kept; a missing one is looked up by name and may stay null,
// which later code allows for. The update then runs once, so the marks are right without waiting
// for the first frame's own.
void table_marks::start() {
    for (int seat = 0; seat < 4; ++seat)
        if (!score_labels[seat]) score_labels[seat] = owning_scene().find(results_names::scores[seat]);
    late_update();
}

// The recorded loser counts only after the game has ended. A name that is no seat also gives
// no_seat, so callers need a single test.
int table_marks::loser_seat() const {
    if (!card_state::game_ended) return no_seat;
    const auto seat = seat_layout::seat_index(audioscript::loser_is);
    return seat ? *seat : no_seat;
}

void table_marks::late_update() {
    // A paused game stops play too; the marks stay as they were until it goes on.
    if (engine::get().time_scale() == 0.0f) {
        // Placement still runs during a pause, because the screen can be resized or turned then.
        place_labels();
        return;
    }
    const auto& owner = card_state::card_owner;
    // The computer seat the rules handed the turn to last; the user's turn is play not stopped.
    for (const table_event& e : table_events::read(read_))
        if (e.kind == table_event_kind::turn_to_seat)
            if (const auto seat = seat_layout::seat_index(e.seat); seat && *seat != 0) computer_ = *seat;

    // One card still owned by "nomad" means the deal is unfinished. A card whose owner is neither
    // that nor a seat is counted for nobody but does not hold up the deal.
    bool dealt = true;
    std::array<int, 4> held{};
    for (const auto& o : owner) {
        dealt = dealt && o != "nomad";
        if (const auto seat = seat_layout::seat_index(o)) ++held[*seat];
    }
    if (card_state::pairing_a_moved) ++held[0];  // the selected card is still the user's

    // This must follow the reading of events: once play is open again, the computer seat they
    // named is out of date. With play stopped and no computer seat known, the turn below falls to
    // seat 0, so the user's row stays lit while the user's own play is briefly held.
    if (!card_state::stop_playing) computer_ = no_seat;
    // The owners are recorded at once, but the turn begins when the last dealt card has landed.
    if (!dealt || card_state::cards_being_dealt || card_state::game_ended)
        on_turn_ = no_seat;
    else
        on_turn_ = computer_ != no_seat ? computer_ : 0;
    draw_due_ = on_turn_ == 0 && !card_state::stop_playing && card_state::can_borrow_one && held[1] > 0;
    // The same count the draw's row limit uses: the selected card comes back to row "a".
    pair_first_due_ = draw_due_ && held[0] >= 13;
    for (int seat = 0; seat < 4; ++seat) no_cards_[seat] = dealt && held[seat] == 0;

    for (int seat = 0; seat < 4; ++seat) {
        if (game_object* o = score_labels[seat]) {
            // After the end no seat is on turn, so the loser's label is the one left lit.
            const bool lit = seat == on_turn_ || seat == loser_seat();
            if (auto* back = o->get_component<image>()) back->set_fill(lit ? lit_back : ui_look::score_back);
            if (auto* l = o->get_component<label>()) l->set_text_color(lit ? lit_text : colors::white);
        }
        if (game_object* tag = no_cards_tags[seat]) tag->set_active(no_cards_[seat]);
    }
    if (pair_first_tag) pair_first_tag->set_active(pair_first_due_);
    // Labels are placed before the result box, because the box also keeps clear of the loser's
    // label and reads its rectangle.
    place_labels();
    if (loser_seat() != no_seat) place_result_box();
}

void table_marks::place_result_box() {
    game_object* box = owning_scene().find(game_scene_names::result_box_name);
    auto* r = box ? box->get_component<rect_transform>() : nullptr;
    const camera* cam = camera::main(owning_scene());
    if (!r || !cam) return;
    const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
    auto band = row_band(*cam, loser_seat(), screen);
    if (!band) return;
    // The box moves off the loser's row and its loss label, so the grumkin shows where it lies.
    if (game_object* l = score_labels[loser_seat()])
        if (const auto* lr = l->get_component<rect_transform>()) {
            // From here the band is the smallest rectangle around both the row and the label.
            const rect a = *band, b = lr->screen_rect();
            const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
            band = rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
        }
    const vec2 size = r->size_delta();
    vec2 offset{};
    const float room = 8.0f;
    // Centred in the screen's safe part, where its panel lies.
    const rect safe = safe_screen_rect();
    const rect centred{safe.x + (safe.w - size.x) * 0.5f, safe.y + (safe.h - size.y) * 0.5f, size.x, size.y};
    const float top = band->y, bottom = band->y + band->h, left = band->x, right = band->x + band->w;
    switch (loser_seat()) {
        // The box moves only as far as it must, with y growing downwards. In a safe area 480 high
        // starting at 0, a box 200 high spans 140 to 340. If the row's top is at 330, the offset
        // is 330 - 8 - 340 = -18 and the box ends at 322; with the top at 400 the result would be
        // 52, so the minimum leaves it at 0.
        case 0: offset.y = std::min(0.0f, top - room - (centred.y + size.y)); break;
        case 2: offset.y = std::max(0.0f, bottom + room - centred.y); break;
        case 1: offset.x = std::min(0.0f, left - room - (centred.x + size.x)); break;
        default: offset.x = std::max(0.0f, right + room - centred.x); break;
    }
    // Never off the screen: a box that cannot clear the row covers as little of it as it can.
    const float room_x = std::max(0.0f, (safe.w - size.x) * 0.5f), room_y = std::max(0.0f, (safe.h - size.y) * 0.5f);
    // In the same example the vertical room is (480 - 200) / 2 = 140 either way. A box larger than
    // the safe area has no room and stays centred.
    offset.x = std::clamp(offset.x, -room_x, room_x);
    offset.y = std::clamp(offset.y, -room_y, room_y);
    r->set_anchored_position(offset);
}

// Projects the four corners of each slot's card and keeps the extremes. The camera's tilt and roll
// decide which corner ends up outermost, so none is assumed. If a single corner cannot be
// projected there is no band, since a partial one would understate the row.
std::optional<rect> table_marks::row_band(const camera& cam, int seat, vec2 screen) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) {
        const vec3 p = *seat_layout::slot_point(seat, slot);
        for (const float dx : {-0.5f, 0.5f})
            for (const float dy : {-0.5f, 0.5f}) {
                const auto q = cam.project({p.x + dx * card_size.x, p.y + dy * card_size.y, p.z}, screen);
                if (!q) return std::nullopt;
                x0 = std::min(x0, q->point.x);
                x1 = std::max(x1, q->point.x);
                y0 = std::min(y0, q->point.y);
                y1 = std::max(y1, q->point.y);
            }
    }
    return rect{x0, y0, x1 - x0, y1 - y0};
}

namespace {
// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const rect& a, const rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
rect around(vec2 centre, vec2 size) { return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y}; }
}  // namespace

void table_marks::place_labels() {
    const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
    // Labels lie in the screen's safe part, as the layout rectangles they are placed in do.
    const rect safe = safe_screen_rect();
    // Layout is skipped for a screen without size and for one already laid out, which spares the
    // projections in most frames.
    if (screen.x <= 0 || screen.y <= 0 || (screen.x == placed_for_.x && screen.y == placed_for_.y && safe == placed_in_)) return;
    const camera* cam = camera::main(owning_scene());
    if (!cam) return;
    placed_for_ = screen;
    placed_in_ = safe;
    constexpr float gap = 6.0f, margin = 4.0f;
    std::array<rect, 4> bands{};
    for (int seat = 0; seat < 4; ++seat) {
        const auto band = row_band(*cam, seat, screen);
        if (!band) return;
        bands[seat] = *band;
    }
    // What a label must leave uncovered: every row, the pairing spots and the controls.
    std::vector<rect> taken(bands.begin(), bands.end());
    for (const char* spot : {"pair_a", "pair_b"})
        if (const auto p = seat_layout::spot_point(spot)) {
            // Two opposite corners are enough for a spot, but projection can swap left with right
            // or top with bottom, hence the minimum and the absolute difference below.
            const auto a = cam->project({p->x - card_size.x * 0.5f, p->y - card_size.y * 0.5f, p->z}, screen);
            const auto b = cam->project({p->x + card_size.x * 0.5f, p->y + card_size.y * 0.5f, p->z}, screen);
            if (a && b)
                taken.push_back({std::min(a->point.x, b->point.x), std::min(a->point.y, b->point.y), std::fabs(b->point.x - a->point.x),
                                 std::fabs(b->point.y - a->point.y)});
        }
    for (const char* control : {game_scene_names::pass_control, game_scene_names::hint_control, game_scene_names::pause_control})
        if (const game_object* o = owning_scene().find(control))
            if (const auto* r = o->get_component<rect_transform>()) taken.push_back(r->screen_rect());

    // The list is captured by reference, so labels added to it later also block the places tried
    // after them.
    const auto fits = [&](const rect& r) {
        if (r.x < safe.x + margin || r.y < safe.y + margin || r.x + r.w > safe.x + safe.w - margin ||
            r.y + r.h > safe.y + safe.h - margin)
            return false;
        for (const rect& t : taken)
            if (overlaps(r, t)) return false;
        return true;
    };
    // Centres `o` on a screen point, pulled inside the safe area. The upper limit is never below
    // the lower one, as std::clamp requires, even for a label wider than the area. The anchor is
    // the parent's top left corner, which lies at the safe area's origin, so that origin is
    // subtracted.
    const auto put = [&](game_object* o, vec2 centre) {
        auto* r = o ? o->get_component<rect_transform>() : nullptr;
        if (!r) return;
        const vec2 size = r->size_delta();
        const float x0 = safe.x + size.x * 0.5f + margin, y0 = safe.y + size.y * 0.5f + margin;
        centre.x = std::clamp(centre.x, x0, std::max(x0, safe.x + safe.w - size.x * 0.5f - margin));
        centre.y = std::clamp(centre.y, y0, std::max(y0, safe.y + safe.h - size.y * 0.5f - margin));
        r->set_anchors({0, 0}, {0, 0});
        r->set_pivot({0.5f, 0.5f});
        r->set_anchored_position({centre.x - safe.x, centre.y - safe.y});
    };
    for (int seat = 0; seat < 4; ++seat) {
        const rect b = bands[seat];
        auto* r = score_labels[seat] ? score_labels[seat]->get_component<rect_transform>() : nullptr;
        const vec2 size = r ? r->size_delta() : vec2{120, 30};
        const float above = b.y - size.y * 0.5f - gap, below = b.y + b.h + size.y * 0.5f + gap;
        const float left = b.x - size.x * 0.5f - gap, right = b.x + b.w + size.x * 0.5f + gap;
        // Positions are label centres. For a row from x = 100 to 700 and a label 120 wide, first_x
        // is 640 and last_x 160: the label lies flush with the row's right or left end.
        const float first_x = b.x + b.w - size.x * 0.5f, last_x = b.x + size.x * 0.5f, mid_x = b.x + b.w * 0.5f;
        const float mid_y = b.y + b.h * 0.5f;
        // Beside the row, where no cards or controls lie; the first place that is free wins.
        std::vector<vec2> places;
        switch (seat) {
            case 0: places = {{first_x, above}, {last_x, above}, {left, mid_y}, {right, mid_y}}; break;
            case 1: places = {{mid_x, below}, {mid_x, above}, {left, mid_y}, {right, mid_y}}; break;
            case 2: places = {{mid_x, below}, {first_x, below}, {last_x, below}, {left, mid_y}, {right, mid_y}}; break;
            default: places = {{mid_x, above}, {left, mid_y}, {mid_x, below}, {right, mid_y}}; break;
        }
        // If no place is free, the preferred one is used in spite of the overlap, and the clamp in
        // `put` still keeps it in the safe area.
        vec2 at = places.front();
        for (const vec2 p : places)
            if (fits(around(p, size))) {
                at = p;
                break;
            }
        put(score_labels[seat], at);
        // Later seats and the pair-first tag must avoid this label, so the seats' order decides
        // who chooses first.
        taken.push_back(around(at, size));
        // This tag belongs on the row itself, so it is not tested for a free place.
        put(no_cards_tags[seat], {mid_x, mid_y});
    }
    // Beside seat "b"'s row, towards the middle of the table where the user looks for the draw;
    // on the row itself only where no free place is left.
    if (auto* r = pair_first_tag ? pair_first_tag->get_component<rect_transform>() : nullptr) {
        const rect b = bands[1];
        const vec2 size = r->size_delta();
        const float mid_y = b.y + b.h * 0.5f;
        // Tried in order: left of the row at its middle, top and bottom, then above and below it.
        const vec2 places[] = {{b.x - size.x * 0.5f - gap, mid_y},
                               {b.x - size.x * 0.5f - gap, b.y + size.y * 0.5f},
                               {b.x - size.x * 0.5f - gap, b.y + b.h - size.y * 0.5f},
                               {b.x + b.w * 0.5f, b.y - size.y * 0.5f - gap},
                               {b.x + b.w * 0.5f, b.y + b.h + size.y * 0.5f + gap}};
        vec2 at{b.x + b.w * 0.5f, mid_y};
        for (const vec2 p : places)
            if (fits(around(p, size))) {
                at = p;
                break;
            }
        put(pair_first_tag, at);
    }
}

}  // namespace grumkin
