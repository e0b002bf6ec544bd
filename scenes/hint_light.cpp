#include "scenes/hint_light.h"

#include <algorithm>
#include <string>

#include "platform/announce.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_metrics.h"
#include "scenes/game_scene.h"
#include "scenes/results_scene.h"
#include "scenes/table_marks.h"
#include "table/card_mover.h"
#include "table/card_state.h"
#include "text/arabic_text.h"

namespace grumkin {

ui_text_id hint_light::text_of(hint_step step) {
    switch (step) {
        case hint_step::partner: return ui_text_id::hint_show_partner;
        case hint_step::put_back: return ui_text_id::hint_show_put_back;
        case hint_step::pair: return ui_text_id::hint_show_pair;
        case hint_step::draw: return ui_text_id::hint_show_draw;
        case hint_step::spend_draw: return ui_text_id::hint_show_spend_draw;
        case hint_step::pass: return ui_text_id::hint_show_pass;
        case hint_step::dealing: return ui_text_id::hint_still_dealing;
        case hint_step::seats_play: return ui_text_id::hint_wait_for_seats;
        case hint_step::pair_waits: return ui_text_id::hint_wait_for_pair;
        case hint_step::paused: return ui_text_id::paused;
        case hint_step::ended: break;
    }
    return ui_text_id::hint_game_over;
}

void hint_light::show() {
    // What the table did up to now is not a reason for this light to go.
    read_ = table_events::end();
    lit_ = hint_for(card_state::table, engine::get().time_scale() == 0.0f);
    left_ = shown_seconds;
    const std::string_view words = arabic_ui_text(text_of(lit_->step));
    // Said every time: the player asked, even for the same step twice.
    announce_every_time(words);
    if (!box) return;
    if (auto* text = box->get_component<ArabicText>()) text->Text = std::string(words);
    place_box();
    box->set_active(true);
}

void hint_light::hide() {
    lit_.reset();
    if (box) box->set_active(false);
}

void hint_light::update() {
    const bool moved = !table_events::read(read_).empty();
    if (!lit_) return;
    left_ -= engine::get().unscaled_delta_time();
    // A pause taken while play was on takes the light with it; one shown paused stays its time.
    const bool paused_since = engine::get().time_scale() == 0.0f && lit_->step != hint_step::paused;
    if (moved || paused_since || left_ <= 0.0f) hide();
}

std::vector<rect> hint_light::lit_areas(vec2 screen) const {
    std::vector<rect> areas;
    if (!lit_) return areas;
    const scene& s = owning_scene();
    const camera* cam = camera::main(s);
    switch (lit_->step) {
        case hint_step::partner:
        case hint_step::put_back:
        case hint_step::pair:
            if (!cam) break;
            for (const int n : lit_->cards) {
                if (n < 1 || n > card_state::card_count) continue;
                // Where the card rests, which is where a touch finds it once it has landed.
                const auto rest = card_mover::rest_point(card_state::card_owner[n - 1], card_state::card_location[n - 1]);
                if (!rest) continue;
                const vec3 p = *rest;
                const auto a = cam->project({p.x - card_size.x * 0.5f, p.y - card_size.y * 0.5f, p.z}, screen);
                const auto b = cam->project({p.x + card_size.x * 0.5f, p.y + card_size.y * 0.5f, p.z}, screen);
                if (!a || !b) continue;
                const float x0 = std::min(a->point.x, b->point.x), y0 = std::min(a->point.y, b->point.y);
                areas.push_back({x0, y0, std::max(a->point.x, b->point.x) - x0, std::max(a->point.y, b->point.y) - y0});
            }
            break;
        case hint_step::draw:
        case hint_step::spend_draw:
            if (cam)
                if (const auto band = table_marks::row_band(*cam, 1, screen)) areas.push_back(*band);
            break;
        case hint_step::pass:
            if (const game_object* pass = s.find(game_scene_names::pass_control))
                if (const auto* r = pass->get_component<rect_transform>()) areas.push_back(r->screen_rect());
            break;
        default: break;
    }
    return areas;
}

void hint_light::place_box() {
    auto* r = box->get_component<rect_transform>();
    const auto* l = box->get_component<label>();
    if (!r || !l) return;
    const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
    // A long sentence takes a second line; the box grows with it (measured before shaping, which
    // only narrows the text, with some slack for that).
    constexpr float slack = 16.0f, one_line = 52.0f, margin = 6.0f, gap = 8.0f;
    const std::string_view words = arabic_ui_text(text_of(lit_->step));
    const std::size_t n = lay_out_text(words, l->font_size(), r->size_delta().x - slack, current_text_metrics()).size();
    const float lines = static_cast<float>(std::max<std::size_t>(1, n));
    const vec2 size{r->size_delta().x, one_line + (lines - 1.0f) * static_cast<float>(l->font_size()) * 1.45f};
    r->set_size_delta(size);
    // Over the middle of the table, just above the user's row: where the eye goes for the next move,
    // clear of the cards it lights.
    float y = screen.y * 0.62f;
    if (const camera* cam = camera::main(owning_scene()))
        if (const auto band = table_marks::row_band(*cam, 0, screen)) y = band->y - gap - size.y * 0.5f;
    y = std::clamp(y, size.y * 0.5f + margin, std::max(size.y * 0.5f + margin, screen.y - size.y * 0.5f - margin));
    float x = screen.x * 0.5f;
    // Clear of the user's loss label, which sits above the row's first cards.
    if (const game_object* score = owning_scene().find(results_names::scores[0]))
        if (const auto* sr = score->get_component<rect_transform>()) {
            const rect l = sr->screen_rect();
            const bool same_height = y - size.y * 0.5f < l.y + l.h && l.y < y + size.y * 0.5f;
            if (same_height && x + size.x * 0.5f > l.x - gap && x - size.x * 0.5f < l.x + l.w) x = l.x - gap - size.x * 0.5f;
        }
    x = std::clamp(x, size.x * 0.5f + margin, std::max(size.x * 0.5f + margin, screen.x - size.x * 0.5f - margin));
    r->set_anchors({0, 0}, {0, 0});
    r->set_pivot({0.5f, 0.5f});
    r->set_anchored_position({x, y});
}

}  // namespace grumkin
