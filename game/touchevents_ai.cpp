/*
 * Plays the computer seats' turns as timed sequences. Play_Ai opens a turn: a hand that already
 * holds pairs discards them and draws nothing, while a hand without pairs draws one card and
 * discards the pair it may have made. Beside that it starts the hand-over that brings on the next
 * seat. The handles of the draw and discard sequences are kept per seat, because the hand-over
 * waits on them through turn_still_running.
 */
#include <algorithm>

#include "game/table_events.h"
#include "game/touchevents.h"
#include "game/turn_pace.h"
#include "platform/engine.h"
#include "table/seat_layout.h"

namespace grumkin {

std::vector<int> Touchevents::positions_of(const std::string& owner) {
    std::vector<int> positions;
    for (int p = 0; p < card_state::card_count; ++p)
        if (card_state::card_owner[p] == owner) positions.push_back(p);
    return positions;
}

// Matches equal values in one pass, remembering the open position of each value. Positions 2, 5
// and 9 with the same value give the pair (2, 5) and leave 9 open. A value indexes 14 entries, so
// it must lie in 0 to 13.
Touchevents::pair_lists Touchevents::find_pairs(const std::vector<int>& positions) {
    std::array<bool, 14> seen{};
    std::array<std::int32_t, 14> first = empty_row;
    pair_lists pairs;
    for (int p : positions) {
        const std::int32_t v = card_state::card_value[p];
        if (seen[v]) {
            seen[v] = false;
            pairs.first.push_back(first[v]);
            pairs.second.push_back(p);
        } else {
            seen[v] = true;
            first[v] = p;
        }
    }
    return pairs;
}

void Touchevents::Play_Ai(const std::string& Player, const std::string& Player_to_borrow_from) {
    // Once the loser is named the table stays as it ended, for the player to see.
    if (card_state::game_ended) return;
    card_state::stop_playing = true;
    table_events::turn_to(Player);
    const auto seat = seat_layout::seat_index(Player);
    pair_lists pairs = find_pairs(positions_of(Player));
    if (pairs.found()) {
        const sequence_ref r = start_sequence(AI_pairing(Player, std::move(pairs.first), std::move(pairs.second)));
        if (seat) discard_of_[*seat] = r;
    } else {
        const sequence_ref r = start_sequence(AI_start_borrow(Player, Player_to_borrow_from));
        if (seat) draw_of_[*seat] = r;
    }
    // The hand-over runs beside the turn, not after it. The order is d, c, b and then the user's
    // seat a.
    if (Player == "d")
        start_sequence(pass_game_to_next_player(Player, "c"));
    else if (Player == "c")
        start_sequence(pass_game_to_next_player(Player, "b"));
    else if (Player == "b")
        start_sequence(pass_game_to_next_player(Player, "a"));
}

sequence Touchevents::AI_start_borrow(std::string player_taker, std::string player_giver) {
    std::vector<int> giver = positions_of(player_giver);
    // The drawer picks blindly among all the giver's cards: the user's selected card is still the user's.
    if (player_giver == "a" && selection_on_spot()) {
        // The selection is a 1-based card number and the list holds 0-based positions: card 8 goes
        // into {2, 5, 11} as 7, between 5 and 11.
        const int selected = card_state::pairing_a_nu_in_cardarray - 1;
        giver.insert(std::lower_bound(giver.begin(), giver.end(), selected), selected);
    }
    co_await wait_seconds(turn_pace::of(0.5));
    if (giver.empty() || card_state::game_ended) co_return;
    const int r = engine::get().random_range(0, static_cast<int>(giver.size()) - 1);
    take_card_from_another_player(player_taker, player_giver, giver[r]);
    co_await wait_seconds(turn_pace::of(1.0));
    // Collected after the draw, so that the new card is among those searched for a pair.
    const std::vector<int> taker = positions_of(player_taker);
    co_await wait_seconds(turn_pace::of(1.5));
    pair_lists pairs = find_pairs(taker);
    co_await wait_seconds(turn_pace::of(2.0));
    if (pairs.found()) {
        const sequence_ref d = start_sequence(AI_pairing(player_taker, std::move(pairs.first), std::move(pairs.second)));
        // This sequence ends right after starting the discard, so the hand-over needs the
        // discard's own handle to go on waiting.
        if (const auto seat = seat_layout::seat_index(player_taker)) discard_of_[*seat] = d;
    } else {
        auto_arrange_board(player_taker);
    }
}

// The arguments are copies because the sequence resumes after its caller has returned.
sequence Touchevents::AI_pairing(std::string Player, std::vector<int> listcard_1_index,
                                 std::vector<int> listcard_2_index) {
    for (std::size_t k = 0; k < listcard_1_index.size() && k < listcard_2_index.size(); ++k) {
        ++card_state::pairing_count_process_1_24;
        boolean_rotate = true;
        pose_card("pair_a", 0, listcard_1_index[k] + 1);
        boolean_rotate = true;
        pose_card("pair_b", 0, listcard_2_index[k] + 1);
        table_events::raise({.kind = table_event_kind::paired, .seat = Player, .card = listcard_1_index[k] + 1, .other_card = listcard_2_index[k] + 1});
        co_await wait_seconds(turn_pace::of(1.5));
        pose_card("destroy", 0, listcard_1_index[k] + 1);
        pose_card("destroy", 0, listcard_2_index[k] + 1);
        table_events::raise({.kind = table_event_kind::discarded, .seat = Player, .card = listcard_1_index[k] + 1, .other_card = listcard_2_index[k] + 1});
        co_await wait_seconds(turn_pace::of(0.1));
    }
    auto_arrange_board(Player);
    // The counter also includes the user's pairs. Reaching 24 only prompts the check:
    // check_grumkin ends the game if the holder has a single card left.
    if (card_state::pairing_count_process_1_24 >= 24) check_grumkin();
}

}  // namespace grumkin
