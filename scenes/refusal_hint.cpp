#include "scenes/refusal_hint.h"

#include <algorithm>
#include <string>

#include "platform/announce.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/text_metrics.h"
#include "text/arabic_text.h"

namespace grumkin {

ui_text_id refusal_hint::text_of(refusal_kind kind) {
    switch (kind) {
        case refusal_kind::draw_before_pass: return ui_text_id::hint_draw_before_pass;
        case refusal_kind::drawn_this_turn: return ui_text_id::hint_drawn_this_turn;
        case refusal_kind::pair_first: return ui_text_id::hint_pair_first;
        case refusal_kind::wait_for_seats: return ui_text_id::hint_wait_for_seats;
        case refusal_kind::not_a_pair: return ui_text_id::hint_not_a_pair;
        case refusal_kind::draw_from_right: return ui_text_id::hint_draw_from_right;
        case refusal_kind::draw_spent: return ui_text_id::hint_draw_spent;
        case refusal_kind::still_dealing: return ui_text_id::hint_still_dealing;
        case refusal_kind::wait_for_pair:
        case refusal_kind::none: break;
    }
    return ui_text_id::hint_wait_for_pair;
}

void refusal_hint::update() {
    std::optional<table_event> refused;
    for (table_event& e : table_events::read(read_))
        if (e.kind == table_event_kind::refused && e.reason != refusal_kind::none) refused = std::move(e);
    if (!box) return;
    if (refused) {
        const refusal_kind kind = refused->reason;
        shown_ = kind;
        left_ = shown_seconds;
        const std::string_view words = arabic_ui_text(text_of(kind));
        if (auto* text = box->get_component<ArabicText>()) text->Text = std::string(words);
        fit_to_lines(words);
        // Said as well as shown, for a player who does not see the table.
        announce(words);
        const rect safe = safe_screen_rect();
        place_near(refused->point.value_or(vec2{safe.x + safe.w * 0.5f, safe.y + safe.h * 0.62f}));
        box->set_active(true);
        return;
    }
    if (shown_ == refusal_kind::none) return;
    left_ -= engine::get().unscaled_delta_time();
    if (left_ <= 0.0f) {
        shown_ = refusal_kind::none;
        box->set_active(false);
    }
}

void refusal_hint::fit_to_lines(std::string_view words) {
    auto* r = box->get_component<rect_transform>();
    const auto* l = box->get_component<label>();
    if (!r || !l) return;
    // A long hint breaks into a second line: the box grows with it rather than letting it spill out.
    // Measured before shaping, which joins letters and so only narrows the text; the slack keeps a
    // line that just fits from breaking once shaped.
    constexpr float slack = 16.0f;
    const std::size_t n = lay_out_text(words, l->font_size(), r->size_delta().x - slack, current_text_metrics()).size();
    const float lines = static_cast<float>(std::max<std::size_t>(1, n));
    r->set_size_delta({r->size_delta().x, one_line_height + (lines - 1.0f) * static_cast<float>(l->font_size()) * 1.45f});
}

void refusal_hint::place_near(vec2 point) {
    auto* r = box->get_component<rect_transform>();
    if (!r) return;
    // In the screen's safe part, where the hint's holder lies: never under a notch or on a home bar.
    const rect safe = safe_screen_rect();
    const vec2 size = r->size_delta();
    constexpr float margin = 6.0f, lift = 44.0f;
    const float x0 = safe.x + size.x * 0.5f + margin, y0 = safe.y + size.y * 0.5f + margin;
    // Above the finger, which would hide a hint under it; below it near the top edge.
    float y = point.y - lift - size.y * 0.5f;
    if (y < y0) y = point.y + lift + size.y * 0.5f;
    const float x = std::clamp(point.x, x0, std::max(x0, safe.x + safe.w - size.x * 0.5f - margin));
    y = std::clamp(y, y0, std::max(y0, safe.y + safe.h - size.y * 0.5f - margin));
    r->set_anchors({0, 0}, {0, 0});
    r->set_pivot({0.5f, 0.5f});
    r->set_anchored_position({x - safe.x, y - safe.y});
}

}  // namespace grumkin
