#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/table_invariants.h"
#include "table/card_state.h"

// The rules' list on tables written by hand: the two states a table is in outside play (before the
// deal, after the end) and what must never be carried into them.
namespace grumkin {
namespace {

/// Between a reset and the next deal.
table_facts undealt() { return table_facts{}; }

/// The end of a game: "c" holds only the grumkin, in slot 1 face down, every pair gone.
table_facts ended() {
    table_facts t;
    for (auto& c : t.cards) c = {"destroy", 0, true, true};
    t.cards[card_state::grumkin_card - 1] = {"c", 1, false, true};
    t.pairing_count_process_1_24 = 24;
    t.pass_clicked = 3;
    t.game_ended = true;
    t.loser = "c";
    return t;
}

struct fault {
    const char* what;
    std::function<table_facts()> table;
    const char* line;  // among the lines the rules give
};

TEST(table_rules, the_tables_outside_play_break_no_rule_as_play_leaves_them) {
    EXPECT_EQ(broken_table_rules(undealt()), std::vector<std::string>{});
    EXPECT_EQ(broken_table_rules(ended()), std::vector<std::string>{});
}

TEST(table_rules, an_undealt_table_with_a_games_field_and_an_end_with_cards_in_play_are_reported) {
    const std::vector<fault> faults = {
        {"an undealt table that keeps a pass count",
         [] {
             table_facts t = undealt();
             t.pass_clicked = 1;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a selection",
         [] {
             table_facts t = undealt();
             t.pairing_a_moved = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a selection's value and slot",
         [] {
             table_facts t = undealt();
             t.pairing_a_value = 4;
             t.pairing_a_board_location = 3;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps the number of a selected card",
         [] {
             table_facts t = undealt();
             t.pairing_a_nu_in_cardarray = 14;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table with a pair of the user's waiting",
         [] {
             table_facts t = undealt();
             t.pairing_a_pending = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps a pair counter",
         [] {
             table_facts t = undealt();
             t.pairing_count_process_1_24 = 5;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an undealt table that keeps game_ended",
         [] {
             table_facts t = undealt();
             t.game_ended = true;
             return t;
         },
         "an undealt table keeps the fields of a game"},
        {"an end with a pair still in row b",
         [] {
             table_facts t = ended();
             t.cards[0] = {"b", 1, false, true};
             t.cards[1] = {"b", 2, false, true};
             t.pairing_count_process_1_24 = 23;
             return t;
         },
         "46 cards discarded at the end"},
        {"an end with a pair still on the spots",
         [] {
             table_facts t = ended();
             t.cards[0] = {"pair_a", 0, true, true};
             t.cards[1] = {"pair_b", 0, true, true};
             return t;
         },
         "46 cards discarded at the end"},
        {"an end with the loser's grumkin selected and a card in row a",
         [] {
             table_facts t = ended();
             t.cards[card_state::grumkin_card - 1] = {"pair_a", 2, true, true};
             t.pairing_a_moved = true;
             t.pairing_a_value = 13;
             t.pairing_a_board_location = 2;
             t.pairing_a_nu_in_cardarray = card_state::grumkin_card;
             t.cards[0] = {"a", 1, true, true};
             t.cards[1] = {"d", 1, false, true};
             t.pairing_count_process_1_24 = 23;
             t.loser = "a";
             return t;
         },
         "46 cards discarded at the end"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const std::vector<std::string> lines = broken_table_rules(f.table());
        EXPECT_NE(std::find(lines.begin(), lines.end(), f.line), lines.end())
            << "got: " << (lines.empty() ? std::string("nothing") : lines.front());
    }
}

}  // namespace
}  // namespace grumkin
