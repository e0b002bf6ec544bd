#include "game/touch_decision.h"

namespace grumkin {

namespace {

touch_answer refused(refusal_kind reason, int row = 0) { return {touch_action::refuse, reason, row}; }

touch_answer decide_card(const table_record& t, int n) {
    if (n < 1 || n > card_state::card_count) return {};
    const std::int32_t v = t.card_value[n - 1];
    const std::string& P = t.card_owner[n - 1];
    const bool is_selection = P == "pair_a" && n == t.pairing_a_nu_in_cardarray;
    // While the user's pair waits on the spots, its cards and the rest of row "a" stay put: a second
    // pairing on the same first card would discard three cards for two counts.
    if (t.pairing_a_pending && (P == "a" || is_selection)) return refused(refusal_kind::wait_for_pair);
    if (!t.pairing_a_moved && P == "a") return {touch_action::select, refusal_kind::none, 1};
    if (t.pairing_a_moved && v == t.pairing_a_value && P == "a") return {touch_action::pair, refusal_kind::none, 2};
    if (t.pairing_a_moved && is_selection) return {touch_action::put_back, refusal_kind::none, 3};
    if (P == "a") return refused(refusal_kind::not_a_pair, 4);
    if (P == "b" && t.can_borrow_one) return {touch_action::draw, refusal_kind::none, 5};
    return refused(refusal::for_card_owner(P, t.draw_spent_by_refusal), 6);
}

}  // namespace

touch_answer decide_touch(const table_record& t, const touch& what) {
    if (what.under_panel) return {};
    if (what.what == touch::target::pass) {
        if (t.game_ended) return {touch_action::ended};
        if (t.cards_being_dealt) return refused(refusal_kind::still_dealing);
        if (t.stop_playing) return refused(refusal_kind::wait_for_seats);
        if (t.must_borrow_card) return refused(refusal_kind::draw_before_pass);
        return {touch_action::pass};
    }
    // A card still gliding from the dealer has not been seen yet: no touch may act on the hand.
    if (t.cards_being_dealt) return refused(refusal_kind::still_dealing);
    if (t.stop_playing) return refused(refusal_kind::wait_for_seats);
    // The result stands as the end-of-game check found it: no card moves any more.
    if (t.game_ended) return {touch_action::ended};
    return decide_card(t, what.card);
}

std::optional<int> card_number_named(std::string_view name) {
    for (int n = 1; n <= card_state::card_count; ++n)
        if (card_state::card_name[n - 1] == name) return n;
    return std::nullopt;
}

}  // namespace grumkin
