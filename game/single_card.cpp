#include "game/single_card.h"

#include "game/deal_orders.h"
#include "game/snapshot_keeper.h"
#include "game/table_events.h"
#include "platform/engine.h"
#include "table/seat_layout.h"

namespace grumkin {

void single_card::start() {
    build_rigid_list();
    card_state::cards_being_dealt = false;
    if (snapshot_keeper::continue_saved_game) {
        snapshot_keeper::continue_saved_game = false;
        // A kept game's cards are put back on their slots at once: nothing to wait for.
        if (snapshot_keeper::restore(AllCards)) return;
        engine::get().log("no kept game to continue; a new game is dealt");
    }
    // A new game replaces the kept one.
    snapshot_keeper::forget_saved_game();
    fire_main_action();
}

void single_card::fire_main_action() {
    const deal_order& order = deal_orders[engine::get().random_range(1, deal_order_count) - 1];
    card_state::cards_being_dealt = true;
    static const char* const seats[] = {"a", "b", "c", "d"};
    for (int p = 1; p <= 48; ++p) pose_card(seats[(p - 1) / 12], (p - 1) % 12 + 1, order[p - 1]);
    pose_card(owner_of_13th_card(), 13, order[48]);
    table_events::raise({.kind = table_event_kind::dealt});
}

void single_card::late_update() {
    // The dealer starts no sequence but its glides, so none left running means the deal has landed.
    if (card_state::cards_being_dealt && sequence_count() == 0) card_state::cards_being_dealt = false;
}

std::string single_card::owner_of_13th_card() {
    switch (engine::get().random_range(1, 4)) {
        case 1: return "a";
        case 2: return "b";
        case 3: return "c";
        default: return "d";
    }
}

void single_card::pose_card(const std::string& player, std::int32_t i, int card_number) {
    if (!record_placement(player, i, card_number)) return;
    if (seat_layout::seat_index(player) == 0) boolean_rotate = true;  // the user's cards face up
    start_glide(placement_point(player, i, false), card_number);
}

}  // namespace grumkin
