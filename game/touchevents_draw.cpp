#include "game/refusal.h"
#include "game/touchevents.h"
#include "platform/engine.h"

namespace grumkin {

void Touchevents::take_card_from_another_player(const std::string& player_taker, const std::string& player_taked_from,
                                                 int card_number) {
    if (card_number < 0 || card_number >= card_state::card_count) {
        engine::get().log("no card at position " + std::to_string(card_number));
        return;
    }
    int n = 0;
    for (const auto& owner : card_state::card_owner) n += owner == player_taker;
    // The user's selected card comes back to row "a", so it counts towards the 13 slots.
    const int held = n + (player_taker == "a" && selection_on_spot() ? 1 : 0);
    if (held + 1 > 13) {
        if (player_taker == "a") refusal::raised = refusal_kind::pair_first;
        engine::get().log("pair your cards");
        return;
    }
    // Flags are set only for a draw that goes ahead: a leftover flag would turn the next card placed.
    if (player_taker == "a" || player_taker == "b" || player_taker == "c")
        boolean_rotate = true;
    else if (player_taker != "d")
        re_boolean_rotate = true;
    if (player_taker != "a") re_boolean_rotate = true;
    pose_card(player_taker, n + 1, card_number + 1);
    auto_arrange_board(player_taked_from);
}

bool Touchevents::b_player_has_cards_to_borrow() const {
    for (const auto& owner : card_state::card_owner)
        if (owner == "b") return true;
    return false;
}

}  // namespace grumkin
