#include "game/table_events.h"
#include "game/touchevents.h"
#include "game/play_requests.h"
#include "platform/engine.h"

namespace grumkin {

void Touchevents::on_mouse_down() {
    const std::string& name = object().name();
    for (auto field : name_fields) {
        if (name != this->*field) continue;
        if (field == &Touchevents::str_grumkin) play_grumkin_choosen_sound();
        main_play_action(object());
        return;
    }
    engine::get().log("error OnMouseDown");
}

bool Touchevents::selection_on_spot() {
    const int n = card_state::pairing_a_nu_in_cardarray;
    return card_state::pairing_a_moved && !card_state::pairing_a_pending && n >= 1 && n <= card_state::card_count &&
           card_state::card_owner[n - 1] == "pair_a";
}

int Touchevents::put_back_slot() {
    // Row "a" may have been laid out again while the card was away; never put two cards on one slot.
    return free_slot("a", card_state::pairing_a_board_location, true);
}

void Touchevents::main_play_action(game_object& touched) {
    // A card still gliding from the dealer has not been seen yet: no touch may act on the hand.
    if (card_state::cards_being_dealt) {
        play_requests::play_wrongclick_sound = true;
        table_events::refused(refusal_kind::still_dealing);
        engine::get().log(still_dealing_line);
        return;
    }
    if (card_state::stop_playing) {
        play_requests::play_wrongclick_sound = true;
        table_events::refused(refusal_kind::wait_for_seats);
        return;
    }
    // The result stands as the end-of-game check found it: no card moves any more.
    if (card_state::game_ended) {
        play_requests::play_wrongclick_sound = true;
        engine::get().log("the game is over");
        return;
    }
    for (int n = 1; n <= card_state::card_count; ++n) {
        if (touched.name() != card_state::card_name[n - 1]) continue;
        const std::int32_t v = card_state::card_value[n - 1];
        const std::string P = card_state::card_owner[n - 1];
        const std::int32_t s = card_state::card_location[n - 1];

        // While the user's pair waits on the spots, its cards and the rest of row "a" stay put:
        // a second pairing on the same first card would discard three cards for two counts.
        if (card_state::pairing_a_pending &&
            (P == "a" || (P == "pair_a" && n == card_state::pairing_a_nu_in_cardarray))) {
            play_requests::play_wrongclick_sound = true;
            table_events::refused(refusal_kind::wait_for_pair);
            engine::get().log("wait for the pair to be discarded, card is " + std::to_string(n - 1));
        } else if (!card_state::pairing_a_moved && P == "a") {
            card_state::pairing_a_moved = true;
            card_state::pairing_a_value = v;
            card_state::pairing_a_board_location = s;
            card_state::pairing_a_nu_in_cardarray = n;
            pose_card("pair_a", s, n);
            table_events::raise({.kind = table_event_kind::selected, .seat = "a", .card = n});
        } else if (card_state::pairing_a_moved && v == card_state::pairing_a_value && P == "a") {
            pairing_b_action(card_state::pairing_a_nu_in_cardarray, n, P);
        } else if (card_state::pairing_a_moved && P == "pair_a" && n == card_state::pairing_a_nu_in_cardarray) {
            const int slot = put_back_slot();
            card_state::card_owner[n - 1] = "a";
            pose_card("a", slot, n);
            table_events::raise({.kind = table_event_kind::put_back, .seat = "a", .card = n});
            card_state::pairing_a_moved = false;
            card_state::pairing_a_value = 0;
            card_state::pairing_a_board_location = 0;
        } else if (P == "a") {
            play_requests::play_wrongclick_sound = true;
            table_events::refused(refusal_kind::not_a_pair);
            engine::get().log("error on card click bool card_state.pairing_a_moved True old value " +
                              std::to_string(card_state::pairing_a_value) + " new value " + std::to_string(v));
        } else if (P == "b" && card_state::can_borrow_one) {
            card_state::can_borrow_one = false;
            card_state::must_borrow_card = false;
            take_card_from_another_player("a", P, n - 1);
        } else {
            play_requests::play_wrongclick_sound = true;
            table_events::refused(refusal::for_card_owner(P, card_state::draw_spent_by_refusal));
            engine::get().log("not my card owner is :" + P + "\n card is " + std::to_string(n - 1));
        }
    }
}

}  // namespace grumkin
