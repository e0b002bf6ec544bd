#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/table_invariants.h"
#include "table/card_state.h"

// The rules' list on tables written by hand: the two states a table is in outside play (before the
// deal, after the end) and what must never be carried into them.
namespace grumkin {
namespace {

/// A table written by hand, with what its card objects show.
struct hand_table : table_record {
    table_facts shown;
    /// Card n with this owner code, slot and face.
    void lay(int n, const char* owner, std::int32_t slot, bool face_up) {
        card_owner[n - 1] = owner;
        card_location[n - 1] = slot;
        shown.cards[n - 1].face_up = face_up;
    }
    std::vector<std::string> broken() const { return broken_table_rules(*this, shown); }
};

/// Between a reset and the next deal.
hand_table undealt() { return hand_table{}; }

/// The end of a game: "c" holds only the grumkin, in slot 1 face down, every pair gone.
hand_table ended() {
    hand_table t;
    for (int n = 1; n <= card_state::card_count; ++n) t.lay(n, "destroy", 0, true);
    t.lay(card_state::grumkin_card, "c", 1, false);
    t.pairing_count_process_1_24 = 24;
    t.pass_clicked = 3;
    t.game_ended = true;
    t.shown.loser = "c";
    return t;
}

struct fault {
    const char* what;
    std::function<hand_table()> table;
    const char* line;  // among the lines the rules give
};

TEST(table_rules, the_tables_outside_play_break_no_rule_as_play_leaves_them) {
    EXPECT_EQ(undealt().broken(), std::vector<std::string>{});
    EXPECT_EQ(ended().broken(), std::vector<std::string>{});
}

TEST(table_rules, an_undealt_table_with_a_games_field_and_an_end_with_cards_in_play_are_reported) {
    const std::vector<fault> faults = {
        {"an undealt table that keeps a pass count",
         [] {
             hand_table t = undealt();
             t.pass_clicked = 1;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a selection",
         [] {
             hand_table t = undealt();
             t.pairing_a_moved = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a selection's value and slot",
         [] {
             hand_table t = undealt();
             t.pairing_a_value = 4;
             t.pairing_a_board_location = 3;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps the number of a selected card",
         [] {
             hand_table t = undealt();
             t.pairing_a_nu_in_cardarray = 14;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table with a pair of the user's waiting",
         [] {
             hand_table t = undealt();
             t.pairing_a_pending = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a pair counter",
         [] {
             hand_table t = undealt();
             t.pairing_count_process_1_24 = 5;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps game_ended",
         [] {
             hand_table t = undealt();
             t.game_ended = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an end with a pair still in row b",
         [] {
             hand_table t = ended();
             t.lay(1, "b", 1, false);
             t.lay(2, "b", 2, false);
             t.pairing_count_process_1_24 = 23;
             return t;
         },
         "46 cards discarded at the end"},
        {"an end with a pair still on the spots",
         [] {
             hand_table t = ended();
             t.lay(1, "pair_a", 0, true);
             t.lay(2, "pair_b", 0, true);
             return t;
         },
         "46 cards discarded at the end"},
        {"an end with the loser's grumkin selected and a card in row a",
         [] {
             hand_table t = ended();
             t.lay(card_state::grumkin_card, "pair_a", 2, true);
             t.pairing_a_moved = true;
             t.pairing_a_value = 13;
             t.pairing_a_board_location = 2;
             t.pairing_a_nu_in_cardarray = card_state::grumkin_card;
             t.lay(1, "a", 1, true);
             t.lay(2, "d", 1, false);
             t.pairing_count_process_1_24 = 23;
             t.shown.loser = "a";
             return t;
         },
         "46 cards discarded at the end"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const std::vector<std::string> lines = f.table().broken();
        EXPECT_NE(std::find(lines.begin(), lines.end(), f.line), lines.end())
            << "got: " << (lines.empty() ? std::string("nothing") : lines.front());
    }
}

/// Each field of the table, wrong in a way the rules must see, on a sound table of a game in progress;
/// or why the rules leave it alone. A field added to the table fails here until it is judged or excused.
TEST(table_rules, every_field_of_the_table_is_judged_or_excused) {
    const auto in_play = [] {
        hand_table t;
        const char* const seats[] = {"a", "b", "c", "d"};
        for (int n = 1; n <= 48; ++n) t.lay(n, seats[(n - 1) % 4], (n - 1) / 4 + 1, n % 4 == 1);
        t.lay(49, "b", 13, false);
        return t;
    };
    ASSERT_EQ(in_play().broken(), std::vector<std::string>{});
    using change = std::function<void(hand_table&)>;
    // What makes the field wrong, after what sets the scene for it (sound on its own).
    struct wrong_value {
        change scene, make_wrong;
    };
    const auto only = [](change c) { return wrong_value{[](hand_table&) {}, std::move(c)}; };
    const std::map<std::string, wrong_value> wrong = {
        {"card_name", only([](hand_table& t) { t.card_name[4] = "2x"; })},
        {"card_value", only([](hand_table& t) { t.card_value[4] = 9; })},
        {"card_owner", only([](hand_table& t) { t.card_owner[4] = "e"; })},
        {"card_location", only([](hand_table& t) { t.card_location[4] = 14; })},
        {"pairing_a_moved", only([](hand_table& t) { t.pairing_a_moved = true; })},
        {"pairing_a_value", only([](hand_table& t) { t.pairing_a_value = 3; })},
        {"pairing_a_board_location", only([](hand_table& t) { t.pairing_a_board_location = 3; })},
        {"pairing_a_nu_in_cardarray", only([](hand_table& t) { t.pairing_a_nu_in_cardarray = 50; })},
        {"can_borrow_one", only([](hand_table& t) { t.can_borrow_one = false; })},
        {"must_borrow_card",
         {[](hand_table& t) {
              t.can_borrow_one = false;
              t.must_borrow_card = false;
          },
          [](hand_table& t) { t.must_borrow_card = true; }}},
        {"pass_clicked", only([](hand_table& t) { t.pass_clicked = -1; })},
        {"pairing_count_process_1_24", only([](hand_table& t) { t.pairing_count_process_1_24 = 1; })},
        {"pairing_a_pending", only([](hand_table& t) { t.pairing_a_pending = true; })},
        {"game_ended", only([](hand_table& t) { t.game_ended = true; })},
    };
    // Either value is sound at any moment of play: whose turn it is, and two flags of the moment.
    const std::set<std::string> free = {"stop_playing", "draw_spent_by_refusal", "cards_being_dealt"};
    std::set<std::string> listed;
    each_table_field([&](const table_field& f, auto) {
        listed.insert(f.name);
        SCOPED_TRACE(f.name);
        const auto w = wrong.find(f.name);
        ASSERT_TRUE(w != wrong.end() || free.count(f.name)) << "neither judged by the rules nor excused";
        if (w == wrong.end()) return;
        hand_table t = in_play();
        w->second.scene(t);
        ASSERT_EQ(t.broken(), std::vector<std::string>{});
        w->second.make_wrong(t);
        EXPECT_NE(t.broken(), std::vector<std::string>{});
    });
    EXPECT_EQ(static_cast<int>(listed.size()), table_field_count);
}

}  // namespace
}  // namespace grumkin
