#include "game/move_hint.h"

#include <array>

#include "game/touch_decision.h"

namespace grumkin {

namespace {

bool does(const table_record& t, const touch& what, touch_action action) { return decide_touch(t, what).action == action; }

/// Cards the user holds, with the selected card, against the 13 slots of row "a".
int held_by_user(const table_record& t) {
    int n = 0;
    for (int c = 0; c < card_state::card_count; ++c) n += t.card_owner[c] == "a";
    return n + (t.pairing_a_moved && !t.pairing_a_pending ? 1 : 0);
}

move_hint step(hint_step s, int first = 0, int second = 0) { return {s, {first, second}}; }

}  // namespace

move_hint hint_for(const table_record& t, bool paused) {
    // What the pass would say tells why no touch counts now: the end, the deal, the seats' turns.
    if (t.game_ended) return step(hint_step::ended);
    if (paused) return step(hint_step::paused);
    if (t.cards_being_dealt) return step(hint_step::dealing);
    if (t.stop_playing) return step(hint_step::seats_play);
    if (t.pairing_a_pending) return step(hint_step::pair_waits);

    constexpr int count = card_state::card_count;
    if (t.pairing_a_moved) {
        for (int n = 1; n <= count; ++n)
            if (does(t, touch::on_card(n), touch_action::pair)) return step(hint_step::partner, n);
        const int selected = t.pairing_a_nu_in_cardarray;
        if (does(t, touch::on_card(selected), touch_action::put_back)) return step(hint_step::put_back, selected);
    } else {
        // The first card of each value that a touch would select, then its partner.
        std::array<int, 14> first{};
        for (int n = 1; n <= count; ++n) {
            if (!does(t, touch::on_card(n), touch_action::select)) continue;
            const std::int32_t v = t.card_value[n - 1];
            if (v < 0 || v >= static_cast<std::int32_t>(first.size())) continue;
            if (first[v]) return step(hint_step::pair, first[v], n);
            first[v] = n;
        }
    }
    for (int n = 1; n <= count; ++n) {
        if (!does(t, touch::on_card(n), touch_action::draw)) continue;
        // The rules take a draw with 13 cards held and refuse it there, spending the turn's draw.
        return step(held_by_user(t) >= 13 ? hint_step::spend_draw : hint_step::draw);
    }
    // Nothing else is left: the pass, which goes ahead here unless a table kept from outside holds a
    // draw still owed with none allowed, and then it says why in its own refusal.
    return step(hint_step::pass);
}

}  // namespace grumkin
