/*
 * Turns a press on a card into a move of the user's. The pressed object's name gives a card
 * number, decide_touch judges it against the table, and main_play_action carries out the answer or
 * hands it to refuse_card. The pairing_a fields hold the current selection between presses; the
 * computer seats' draws read them too, through selection_on_spot.
 */
#include "game/table_events.h"
#include "game/touchevents.h"
#include "game/play_requests.h"
#include "game/touch_decision.h"
#include "platform/engine.h"

namespace grumkin {

void Touchevents::on_mouse_down() {
    const auto n = card_number_named(object().name());
    if (!n) {
        engine::get().log("error OnMouseDown");
        return;
    }
    // Requested before the press is judged, so it does not depend on the move being allowed.
    if (*n == card_state::grumkin_card) play_grumkin_choosen_sound();
    main_play_action(object());
}

// True while a chosen card lies alone on the spot; once its partner has joined it, the pending
// flag makes this false. The range test comes before the owner lookup because the number is 0 when
// nothing is selected.
bool Touchevents::selection_on_spot() {
    const int n = card_state::pairing_a_nu_in_cardarray;
    return card_state::pairing_a_moved && !card_state::pairing_a_pending && n >= 1 && n <= card_state::card_count &&
           card_state::card_owner[n - 1] == "pair_a";
}

// Passing true keeps free_slot from reserving the selection's old slot, which is the very slot
// wanted here.
int Touchevents::put_back_slot() {
    // Row "a" may have been laid out again while the card was away; never put two cards on one slot.
    return free_slot("a", card_state::pairing_a_board_location, true);
}

void Touchevents::main_play_action(game_object& touched) {
    const int n = card_number_named(touched.name()).value_or(0);
    const touch_answer answer = decide_touch(card_state::table, touch::on_card(n));
    switch (answer.action) {
        case touch_action::select: {
            // Read before pose_card records the new placement, since put_back_slot later prefers
            // this slot.
            const std::int32_t s = card_state::card_location[n - 1];
            card_state::pairing_a_moved = true;
            card_state::pairing_a_value = card_state::card_value[n - 1];
            card_state::pairing_a_board_location = s;
            card_state::pairing_a_nu_in_cardarray = n;
            pose_card("pair_a", s, n);
            table_events::raise({.kind = table_event_kind::selected, .seat = "a", .card = n});
            break;
        }
        case touch_action::pair: pairing_b_action(card_state::pairing_a_nu_in_cardarray, n, "a"); break;
        case touch_action::put_back: {
            // Must come before the owner changes: free_slot counts the cards owned by "a", so a
            // card from slot 5 would find its own slot taken.
            const int slot = put_back_slot();
            card_state::card_owner[n - 1] = "a";
            pose_card("a", slot, n);
            table_events::raise({.kind = table_event_kind::put_back, .seat = "a", .card = n});
            // The card number may stay behind: with this flag down selection_on_spot is false
            // whatever the number is.
            card_state::pairing_a_moved = false;
            card_state::pairing_a_value = 0;
            card_state::pairing_a_board_location = 0;
            break;
        }
        case touch_action::draw:
            // Cleared before the draw, so a draw refused for a full row uses up the allowance as
            // well.
            card_state::can_borrow_one = false;
            card_state::must_borrow_card = false;
            take_card_from_another_player("a", "b", n - 1);
            break;
        case touch_action::refuse: refuse_card(answer, n); break;
        case touch_action::ended:
            play_requests::play_wrongclick_sound = true;
            engine::get().log("the game is over");
            break;
        case touch_action::pass:
        case touch_action::blocked: break;
    }
}

// The two named reasons are tested before the row numbers, so they decide the log line whichever
// row the answer carries.
void Touchevents::refuse_card(const touch_answer& answer, int n) {
    play_requests::play_wrongclick_sound = true;
    table_events::refused(answer.reason);
    if (answer.reason == refusal_kind::still_dealing) {
        engine::get().log(still_dealing_line);
    } else if (answer.reason == refusal_kind::wait_for_pair) {
        engine::get().log("wait for the pair to be discarded, card is " + std::to_string(n - 1));
    } else if (answer.row == 4) {
        engine::get().log("error on card click bool card_state.pairing_a_moved True old value " +
                          std::to_string(card_state::pairing_a_value) + " new value " +
                          std::to_string(card_state::card_value[n - 1]));
    } else if (answer.row == 6) {
        engine::get().log("not my card owner is :" + card_state::card_owner[n - 1] + "\n card is " + std::to_string(n - 1));
    }
}

}  // namespace grumkin
