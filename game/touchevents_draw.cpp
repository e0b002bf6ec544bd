#include "game/table_events.h"
#include "game/touchevents.h"

#include <array>

#include "platform/engine.h"

namespace grumkin {

void Touchevents::take_card_from_another_player(const std::string& player_taker, const std::string& player_taked_from,
                                                 int card_number) {
    if (card_number < 0 || card_number >= card_state::card_count) {
        engine::get().log("no card at position " + std::to_string(card_number));
        return;
    }
    const std::string& owner = card_state::card_owner[card_number];
    // The giver's selected card is still the giver's: a computer seat drawing from "a" picks among all of them.
    const bool takes_selection = player_taked_from == "a" && owner == "pair_a" && selection_on_spot() &&
                                 card_state::pairing_a_nu_in_cardarray == card_number + 1;
    if (owner != player_taked_from && !takes_selection) {
        engine::get().log("card " + std::to_string(card_number) + " is not held by " + player_taked_from);
        return;
    }
    int n = 0;
    for (const auto& o : card_state::card_owner) n += o == player_taker;
    // The user's selected card comes back to row "a", so it counts towards the 13 slots.
    const int held = n + (player_taker == "a" && selection_on_spot() ? 1 : 0);
    if (held + 1 > 13) {
        if (player_taker == "a") {
            table_events::refused(refusal_kind::pair_first);
            // The caller has cleared the turn's allowance already: this refusal is the turn's draw.
            card_state::draw_spent_by_refusal = true;
        }
        engine::get().log("pair your cards");
        return;
    }
    if (takes_selection) drop_selection();
    // Flags are set only for a draw that goes ahead: a leftover flag would turn the next card placed.
    // Net turns: +180 into row "a" (face up), -180 into "d", none into "b" and "c" (both flags).
    if (player_taker == "a" || player_taker == "b" || player_taker == "c") boolean_rotate = true;
    if (player_taker != "a") re_boolean_rotate = true;
    pose_card(player_taker, free_slot(player_taker, n + 1, false), card_number + 1);
    table_events::raise({.kind = table_event_kind::drew, .seat = player_taker, .from = player_taked_from, .card = card_number + 1});
    auto_arrange_board(player_taked_from);
}

std::int32_t Touchevents::free_slot(const std::string& seat, std::int32_t preferred, bool for_selection) {
    std::array<bool, 14> taken{};
    for (int p = 0; p < card_state::card_count; ++p) {
        const std::int32_t s = card_state::card_location[p];
        if (card_state::card_owner[p] == seat && s >= 1 && s <= 13) taken[s] = true;
    }
    if (seat == "a" && !for_selection && selection_on_spot()) {
        const std::int32_t s = card_state::pairing_a_board_location;
        if (s >= 1 && s <= 13) taken[s] = true;
    }
    if (preferred >= 1 && preferred <= 13 && !taken[preferred]) return preferred;
    int last = 0;
    for (int s = 1; s <= 13; ++s)
        if (taken[s]) last = s;
    if (last < 13) return last + 1;
    for (int s = 1; s <= 13; ++s)
        if (!taken[s]) return s;
    return preferred;  // a full row: the caller's count has already refused a fourteenth card
}

void Touchevents::drop_selection() {
    card_state::pairing_a_moved = false;
    card_state::pairing_a_value = 0;
    card_state::pairing_a_board_location = 0;
    card_state::pairing_a_nu_in_cardarray = 0;
}

bool Touchevents::b_player_has_cards_to_borrow() const {
    for (const auto& owner : card_state::card_owner)
        if (owner == "b") return true;
    return false;
}

}  // namespace grumkin
