/*
 * Discards the pair the user has made and keeps discarded cards at their resting place.
 * pairing_b_action puts the second card on the spot and starts pairing_action, which waits,
 * destroys both cards, clears the selection and closes up the row. Separately, update moves
 * destroyed cards to discard_rest each frame.
 */
#include <cstring>

#include "game/table_events.h"
#include "game/touchevents.h"

namespace grumkin {

namespace {
// Every card component runs this check on every card in every frame: 2401 tests a frame.
inline bool is_destroyed(const std::string& owner) {
    // The length is compared first, so memcmp never reads past a shorter name.
    return owner.size() == 7 && std::memcmp(owner.data(), "destroy", 7) == 0;
}
}  // namespace

void Touchevents::pairing_b_action(int card_1_number, int card_2_number, const std::string& Player) {
    pose_card("pair_b", 0, card_2_number);
    table_events::raise({.kind = table_event_kind::paired, .seat = Player, .card = card_1_number, .other_card = card_2_number});
    // Raised before the sequence starts: from here selection_on_spot is false, so a computer seat
    // cannot draw a card of this pair during the wait.
    card_state::pairing_a_pending = true;
    start_sequence(pairing_action(card_1_number, card_2_number, Player));
}

sequence Touchevents::pairing_action(int card1_idex, int card2_idex, std::string Player) {
    ++card_state::pairing_count_process_1_24;
    co_await wait_seconds(2.0);
    pose_card("destroy", 0, card1_idex);
    pose_card("destroy", 0, card2_idex);
    table_events::raise({.kind = table_event_kind::discarded, .seat = Player, .card = card1_idex, .other_card = card2_idex});
    card_state::pairing_a_moved = false;
    card_state::pairing_a_value = 0;
    card_state::pairing_a_board_location = 0;
    card_state::pairing_a_nu_in_cardarray = 0;
    card_state::pairing_a_pending = false;
    auto_arrange_board(Player);
    if (card_state::pairing_count_process_1_24 >= 24) check_grumkin();
}

void Touchevents::update() { ensure_that_paired_cards_removed(); }

void Touchevents::ensure_that_paired_cards_removed() {
    // The shorter of the two lists sets the limit, so neither is indexed past its end.
    const std::size_t n = AllCards.size() < card_state::card_owner.size() ? AllCards.size() : card_state::card_owner.size();
    for (std::size_t i = 0; i < n; ++i)
        if (is_destroyed(card_state::card_owner[i]) && AllCards[i]) AllCards[i]->set_position(discard_rest);
}

}  // namespace grumkin
