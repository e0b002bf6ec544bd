#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/play_requests.h"
#include "game/table_events.h"
#include "game/touch_decision.h"

// The rules' answer to each touch, asked alone on tables written by hand: every row of the card click,
// every refusal and each moment of a game.
namespace grumkin {
namespace {

/// A game in the user's turn: row "a" holds cards 1 and 2 (value 1), 5 (value 2) and the grumkin;
/// card 3 is seat "b"'s, 4 seat "c"'s, 6 seat "d"'s, 7 discarded. Nothing is selected, the draw is allowed.
table_record in_play() {
    table_record t;
    const std::vector<std::pair<int, const char*>> owners = {{1, "a"}, {2, "a"}, {5, "a"}, {49, "a"}, {3, "b"},
                                                             {4, "c"}, {6, "d"}, {7, "destroy"}};
    int slot = 1;
    for (const auto& [n, owner] : owners) {
        t.card_owner[n - 1] = owner;
        t.card_location[n - 1] = std::string(owner) == "destroy" ? 0 : slot++;
    }
    return t;
}

/// Card 1 (slot 1) selected: on the first pairing spot.
table_record selected() {
    table_record t = in_play();
    t.card_owner[0] = "pair_a";
    t.pairing_a_moved = true;
    t.pairing_a_value = 1;
    t.pairing_a_board_location = 1;
    t.pairing_a_nu_in_cardarray = 1;
    return t;
}

/// Cards 1 and 2 laid out as the user's pair, waiting to be discarded.
table_record pair_waiting() {
    table_record t = selected();
    t.card_owner[1] = "pair_b";
    t.card_location[1] = 0;
    t.pairing_a_pending = true;
    return t;
}

struct decision_case {
    const char* what;
    std::function<table_record()> table;
    touch asked;
    touch_answer answer;
};

using act = touch_action;
using why = refusal_kind;

touch_answer does(act a, int row = 0) { return {a, why::none, row}; }
touch_answer refuses(why w, int row = 0) { return {act::refuse, w, row}; }

template <class F>
std::function<table_record()> with(F change, table_record (*base)() = in_play) {
    return [=] {
        table_record t = base();
        change(t);
        return t;
    };
}

TEST(touch_decision, each_touch_gets_the_answer_of_its_row_or_moment) {
    const std::vector<decision_case> cases = {
        // The card click's rows.
        {"row 1: an own card, nothing selected", in_play, touch::on_card(5), does(act::select, 1)},
        {"row 1: the grumkin in row a", in_play, touch::on_card(49), does(act::select, 1)},
        {"row 2: an own card of the selection's value", selected, touch::on_card(2), does(act::pair, 2)},
        {"row 3: the selected card", selected, touch::on_card(1), does(act::put_back, 3)},
        {"row 4: an own card of another value", selected, touch::on_card(5), refuses(why::not_a_pair, 4)},
        {"row 5: a card of b with the draw allowed", in_play, touch::on_card(3), does(act::draw, 5)},
        {"row 5: a card of b with a card selected", selected, touch::on_card(3), does(act::draw, 5)},
        {"row 6: a card of b after this turn's draw",
         with([](table_record& t) { t.can_borrow_one = false; }), touch::on_card(3), refuses(why::drawn_this_turn, 6)},
        {"row 6: a card of b after this turn's draw was refused with 13 cards",
         with([](table_record& t) {
             t.can_borrow_one = false;
             t.draw_spent_by_refusal = true;
         }),
         touch::on_card(3), refuses(why::draw_spent, 6)},
        {"row 6: a card of c", in_play, touch::on_card(4), refuses(why::draw_from_right, 6)},
        {"row 6: a card of d", in_play, touch::on_card(6), refuses(why::draw_from_right, 6)},
        {"row 6: a discarded card", in_play, touch::on_card(7), refuses(why::not_a_pair, 6)},
        {"row 6: a card of a computer's pair on the first spot",
         with([](table_record& t) { t.card_owner[3] = "pair_a"; }), touch::on_card(4), refuses(why::not_a_pair, 6)},
        {"row 6: the second card of the user's pair", pair_waiting, touch::on_card(2), refuses(why::not_a_pair, 6)},
        // A pair waiting on the spots.
        {"a pair waits: an own card", pair_waiting, touch::on_card(5), refuses(why::wait_for_pair)},
        {"a pair waits: its first card", pair_waiting, touch::on_card(1), refuses(why::wait_for_pair)},
        {"a pair waits: a card of b may still be drawn", pair_waiting, touch::on_card(3), does(act::draw, 5)},
        // The deal's glides on their way: before everything else.
        {"dealing: an own card", with([](table_record& t) { t.cards_being_dealt = true; }), touch::on_card(1),
         refuses(why::still_dealing)},
        {"dealing and stopped: the deal is named",
         with([](table_record& t) {
             t.cards_being_dealt = true;
             t.stop_playing = true;
         }),
         touch::on_card(3), refuses(why::still_dealing)},
        {"dealing: the pass", with([](table_record& t) { t.cards_being_dealt = true; }), touch::on_pass(),
         refuses(why::still_dealing)},
        // Play stopped (the computer seats play, or the game is paused).
        {"stopped: an own card", with([](table_record& t) { t.stop_playing = true; }), touch::on_card(1),
         refuses(why::wait_for_seats)},
        {"stopped: the grumkin", with([](table_record& t) { t.stop_playing = true; }), touch::on_card(49),
         refuses(why::wait_for_seats)},
        {"stopped: the pass", with([](table_record& t) { t.stop_playing = true; }), touch::on_pass(),
         refuses(why::wait_for_seats)},
        // After the end.
        {"ended: an own card", with([](table_record& t) { t.game_ended = true; }), touch::on_card(1), does(act::ended)},
        {"ended and stopped: a card waits for the seats first",
         with([](table_record& t) {
             t.game_ended = true;
             t.stop_playing = true;
         }),
         touch::on_card(1), refuses(why::wait_for_seats)},
        {"ended and stopped: the pass names the end first",
         with([](table_record& t) {
             t.game_ended = true;
             t.stop_playing = true;
         }),
         touch::on_pass(), does(act::ended)},
        // The pass.
        {"the pass with the turn's draw due", in_play, touch::on_pass(), refuses(why::draw_before_pass)},
        {"the pass after the draw", with([](table_record& t) { t.must_borrow_card = false; }), touch::on_pass(),
         does(act::pass)},
        // Under a panel, and no card at all.
        {"under a panel: an own card", in_play, touch::on_card(1, true), does(act::blocked)},
        {"under a panel: the pass", with([](table_record& t) { t.must_borrow_card = false; }), touch::on_pass(true),
         does(act::blocked)},
        {"card number 0", in_play, touch::on_card(0), does(act::blocked)},
        {"card number 50", in_play, touch::on_card(50), does(act::blocked)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const table_record t = c.table();
        const std::uint64_t events_before = table_events::end();
        play_requests::play_wrongclick_sound = false;
        const card_state::names owners_before = card_state::card_owner;
        EXPECT_EQ(decide_touch(t, c.asked), c.answer);
        // Asking touches nothing: not the table asked about, nor the live one, nor a cue or a hint.
        EXPECT_EQ(t, c.table());
        EXPECT_EQ(card_state::card_owner, owners_before);
        EXPECT_EQ(table_events::end(), events_before);
        EXPECT_FALSE(play_requests::play_wrongclick_sound);
    }
}

TEST(touch_decision, an_object_is_known_as_a_card_by_the_tables_names_only) {
    const std::vector<std::pair<const char*, std::optional<int>>> names = {
        {"1c main", 1}, {"1d", 2}, {"2c", 5}, {"10h", 39}, {"qc main", 45}, {"qs", 48}, {"grumkin", 49},
        {"1c", std::nullopt}, {"", std::nullopt}, {"Grumkin", std::nullopt}, {"pass", std::nullopt}};
    for (const auto& [name, number] : names) EXPECT_EQ(card_number_named(name), number) << name;
}

}  // namespace
}  // namespace grumkin
