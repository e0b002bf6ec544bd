/*
 * Carries the turn from the user round the computer seats and back. pass_the_turn checks that the
 * user may pass, renews the draw allowance for the next round and starts seat d. Each Play_Ai then
 * starts pass_game_to_next_player, which waits for the seat to finish and opens the next turn,
 * until seat a gets its input back through stop_playing.
 */
#include <cstdint>

#include "game/table_events.h"
#include "game/touchevents.h"
#include "game/play_requests.h"
#include "game/touch_decision.h"
#include "game/turn_pace.h"
#include "platform/engine.h"
#include "table/seat_layout.h"

namespace grumkin {

void Touchevents::pass_the_turn() {
    play_requests::check_internet = true;
    play_requests::ads_show_intra = true;
    // The first answer only tells whether the game has ended; in that case the draw flags stay
    // untouched.
    touch_answer answer = decide_touch(card_state::table, touch::on_pass());
    if (answer.action != touch_action::ended) {
        // Before the first accepted pass no draw is demanded, and with no cards at b there is
        // nothing to draw. Both cases lift the demand before the question is asked again.
        if (card_state::pass_clicked == 0 && card_state::must_borrow_card) card_state::must_borrow_card = false;
        if (!b_player_has_cards_to_borrow()) card_state::must_borrow_card = false;
        answer = decide_touch(card_state::table, touch::on_pass());
    }
    if (answer.action == touch_action::ended) {
        play_requests::play_wrongclick_sound = true;
        engine::get().log("the game is over");
        return;
    }
    if (answer.action != touch_action::pass) {
        play_requests::play_wrongclick_sound = true;
        table_events::refused(answer.reason);
        if (answer.reason == refusal_kind::still_dealing) engine::get().log(still_dealing_line);
        engine::get().log("Wait other players");
        return;
    }
    card_state::stop_playing = true;
    card_state::can_borrow_one = true;
    card_state::must_borrow_card = true;
    card_state::draw_spent_by_refusal = false;
    Play_Ai("d", "a");
    // Only whether it is 0 matters; a counter kept from outside may stand at the top of its range.
    if (card_state::pass_clicked < INT32_MAX) ++card_state::pass_clicked;
}

// A draw may start a discard and end, so both handles count. A name without a seat index counts as
// finished.
bool Touchevents::turn_still_running(const std::string& seat) const {
    const auto i = seat_layout::seat_index(seat);
    if (!i) return false;
    return sequence_running(draw_of_[*i]) || sequence_running(discard_of_[*i]);
}

sequence Touchevents::pass_game_to_next_player(std::string previous_player, std::string next_player) {
    co_await wait_seconds(turn_pace::of(3.0));
    if (card_state::game_ended) co_return;
    auto_arrange_board(previous_player);
    if (next_player != "c" && next_player != "b" && next_player != "a") co_return;
    // The fixed waits can be too short. At normal pace b hands over after 3 + 3 = 6 seconds, but
    // drawing and discarding one pair takes 5 + 1.6 = 6.6, hence the loop below.
    co_await wait_seconds(turn_pace::of(next_player == "a" ? 3.0 : 5.0));
    // A seat still discarding keeps its cards until its pairs are gone.
    while (turn_still_running(previous_player)) co_await next_frame();
    // Asked again because a discard finishing during the waits can end the game.
    if (card_state::game_ended) co_return;
    if (next_player == "c")
        Play_Ai("c", "d");
    else if (next_player == "b")
        Play_Ai("b", "c");
    else {
        // Not while the game is paused: the user's turn comes back once play goes on.
        while (engine::get().time_scale() == 0.0f) co_await next_frame();
        card_state::stop_playing = false;
        table_events::turn_to("a");
    }
}

}  // namespace grumkin
