/*
 * Checks auto_arrange_board, which lays a seat's cards out again by a permutation drawn at random.
 * The tests write owners and slots straight into card_state, seed the random generator so that a
 * chosen permutation from 1 to 10 comes up, and read the row back slot by slot.
 */
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class arrangement_scene : public testing::game_fixture {
protected:
    void SetUp() override {
        game_fixture::SetUp();
        start_game_with(2, 3);
        settle();
        audioscript::play_card_sound = false;
    }
    /// Gives `seat` exactly the cards `numbers` (in their current slots) and row "c" the rest.
    void give(const std::string& seat, const std::vector<int>& numbers) {
        // The seat's old cards go to row "c" first, so `numbers` may name cards it already holds.
        // Slots then follow the order given: {4, 8, 12} puts card 8 in slot 2.
        for (int n = 1; n <= 49; ++n)
            if (card_state::card_owner[n - 1] == seat) card_state::card_owner[n - 1] = "c";
        int slot = 1;
        for (int n : numbers) {
            card_state::card_owner[n - 1] = seat;
            card_state::card_location[n - 1] = slot++;
        }
    }
    void arrange_with(int permutation, const std::string& seat) {
        // The seed is set right before the call because the wanted number has to be the first one
        // drawn after it.
        platform.eng().random().seed_with(testing::seed_for({{1, 10, permutation}}));
        events(5).auto_arrange_board(seat);
    }
};

struct relay_case {
    int permutation;
    std::vector<int> cards;     // in card-table order
    std::vector<int> by_slot;   // expected, slot 1 first
};

TEST_F(arrangement_scene, rows_are_laid_out_by_the_drawn_permutation) {
    const relay_case cases[] = {
        {1, {3, 20, 40}, {40, 20, 3}},                     // reversed
        {6, {2, 9, 17, 30, 44}, {2, 9, 17, 30, 44}},       // unchanged
        {9, {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49},
         {13, 41, 21, 25, 5, 49, 33, 29, 45, 17, 37, 9, 1}},
        {4, {27}, {27}},
        {10, {27}, {27}},
    };
    // Permutation 9 gives slot 1 to card 13, the fourth of its cards in table order, and slot 13
    // to card 1, the first. A lone card stays in slot 1 under both 4 and 10, though a permutation
    // covers a full row.
    for (const auto& c : cases) {
        give("d", c.cards);
        arrange_with(c.permutation, "d");
        EXPECT_EQ(row("d"), c.by_slot) << "permutation " << c.permutation;
        EXPECT_EQ(held_by("d"), static_cast<int>(c.cards.size()));
    }
}

TEST_F(arrangement_scene, every_card_is_placed_again_and_the_cue_sounds_once) {
    give("b", {4, 8, 12});
    arrange_with(6, "b");  // already in the drawn order
    EXPECT_EQ(row("b"), (std::vector<int>{4, 8, 12}));
    EXPECT_TRUE(audioscript::play_card_sound);
    EXPECT_EQ(events(5).sequence_count(), 3u) << "each card got a glide, even where its slot stays";
    settle();
    EXPECT_EQ(card(12).position(), (vec3{-7.6f, -1.8f, 9.85f}));
}

TEST_F(arrangement_scene, cards_the_seat_does_not_hold_are_left_alone) {
    // The deal gave seat "a" 12 cards; without 14, 46 and 18 the 9 counted below are left.
    card_state::card_owner[13] = "pair_a";  // card 14, the user's selection, keeps slot 1
    card_state::card_owner[45] = "pair_b";
    card_state::card_owner[17] = "destroy";
    card_state::card_location[17] = 0;
    arrange_with(3, "a");
    EXPECT_EQ(row("a").size(), 9u);
    EXPECT_EQ(card_state::card_location[13], 1);
    EXPECT_EQ(card_state::card_owner[13], "pair_a");
    EXPECT_EQ(card_state::card_location[45], 2);
    EXPECT_EQ(card_state::card_location[17], 0);
    for (int n : row("a")) EXPECT_NE(n, 14);
}

TEST_F(arrangement_scene, a_row_that_lost_a_card_closes_up) {
    card_state::card_owner[45] = "b";  // card 46 was drawn from slot 2
    // This leaves a hole at slot 2. The 11 cards still held are numbered anew, so they must fill 1
    // to 11 with no gap.
    arrange_with(2, "a");
    std::vector<int> slots;
    for (int n : row("a")) slots.push_back(card_state::card_location[n - 1]);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(arrangement_scene, an_empty_row_places_nothing) {
    give("d", {});
    arrange_with(5, "d");
    EXPECT_FALSE(audioscript::play_card_sound);
    EXPECT_EQ(events(5).sequence_count(), 0u);
}

TEST_F(arrangement_scene, a_fourteenth_card_is_logged_and_left_unplaced) {
    std::vector<int> fourteen = {2, 3, 4, 5, 6, 7, 8, 11, 13, 16, 17, 20, 21, 22};
    give("b", fourteen);
    card_state::card_location[21] = 14;
    platform.log().clear();
    arrange_with(1, "b");
    EXPECT_EQ(row("b").size(), 13u);
    EXPECT_EQ(card_state::card_location[21], 14) << "card 22, the last in table order, is not moved";
    // The log names the card by its index in the table, so 21 is card 22.
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"row b is full, card left unplaced 21"}));
}

}  // namespace
}  // namespace grumkin
