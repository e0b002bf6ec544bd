#include "table/card_state.h"

#include "platform/engine.h"

namespace grumkin {

namespace {
card_state::names make_names() {
    static const char* const ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q"};
    static const char* const suits[] = {"c", "d", "h", "s"};
    card_state::names n;
    for (int i = 0; i < 48; ++i) n[i] = std::string(ranks[i / 4]) + suits[i % 4];
    n[0] = "1c main";
    n[44] = "qc main";
    n[48] = "grumkin";
    return n;
}
card_state::numbers make_values() {
    card_state::numbers v{};
    for (int i = 0; i < 48; ++i) v[i] = i / 4 + 1;
    v[48] = 13;
    return v;
}
}  // namespace

// Function-local so that the table's own static initialisers can use them in any order.
const card_state::names& card_state::pack_names() {
    static const names n = make_names();
    return n;
}

const card_state::numbers& card_state::pack_values() {
    static const numbers v = make_values();
    return v;
}

void card_state::reset_card_table() {
    card_name = pack_names();
    card_owner.fill("nomad");
    card_location.fill(0);
    pairing_a_moved = false;
    pairing_a_value = 0;
    pairing_a_board_location = 0;
    pairing_a_nu_in_cardarray = 0;
    pairing_count_process_1_24 = 0;
    stop_playing = false;
    can_borrow_one = true;
    must_borrow_card = true;
    pass_clicked = 0;
    pairing_a_pending = false;
    game_ended = false;
    draw_spent_by_refusal = false;
    cards_being_dealt = false;
}

void card_state::start() { engine::get().set_time_scale(game_time_scale); }

}  // namespace grumkin
