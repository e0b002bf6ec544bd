/*
 * Drives the pairing rules through card touches and simulated frames, then reads the outcome from
 * the static card_state fields, the log and the sounds. The first touch puts a card on one spot
 * and the second a card of equal value on the other; the pair is counted at once but discarded
 * only after two seconds of game time. Card numbers start at 1 and the arrays at 0, so card 14 is
 * read at index 13.
 */
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class pairing : public testing::dealt_game {};

TEST_F(pairing, a_pair_waits_two_seconds_on_the_spots_then_is_discarded_and_the_row_closes) {
    touch(14);
    // Read before the touch, so one frame is added to reach the frame in which the pair forms; the
    // 1e-6 tolerance below would catch a slip of a single frame.
    const double paired_at = platform.eng().time() + platform.eng().delta_time();
    touch(15);
    EXPECT_EQ(card_state::card_owner[14], "pair_b");
    EXPECT_EQ(card_state::card_location[14], 0);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 1) << "counted when the pair is shown";
    EXPECT_TRUE(card_state::pairing_a_moved);

    ASSERT_TRUE(step_until([] { return card_state::card_owner[13] == "destroy"; }));
    EXPECT_NEAR(elapsed(paired_at), 2.0, 1e-6);
    EXPECT_EQ(card_state::card_owner[14], "destroy");
    EXPECT_FALSE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::pairing_a_value, 0);
    EXPECT_EQ(card_state::pairing_a_board_location, 0);
    EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 0);
    // Ten cards remain once the pair is gone, and slots 1 to 10 without a gap show that the row
    // closed up.
    std::vector<int> slots;
    for (int n : row("a")) slots.push_back(card_state::card_location[n - 1]);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    settle(10);
    EXPECT_EQ(card(14).position(), (vec3{0, 0, 0})) << "discarded cards are held at the origin";
    EXPECT_EQ(card(15).position(), (vec3{0, 0, 0}));
}

TEST_F(pairing, while_a_pair_is_pending_own_cards_and_its_first_card_are_refused) {
    touch(10);
    touch(12);  // 3d with 3s: pending
    // Card 9 is another 3, 10 the pair's first card and 39 an own card of another value. Sounds
    // and log are cleared on each pass so that every touch must produce its own refusal.
    for (int n : {9, 10, 39}) {
        forget_sounds();
        platform.log().clear();
        touch(n);
        EXPECT_TRUE(heard(results_names::wrongclick_clip)) << n;
        EXPECT_EQ(platform.log().lines(),
                  (std::vector<std::string>{"wait for the pair to be discarded, card is " + std::to_string(n - 1)}));
    }
    EXPECT_EQ(card_state::card_owner[8], "a") << "the third 3 keeps waiting for its partner";
    EXPECT_EQ(card_state::pairing_count_process_1_24, 1);
    touch(6);  // drawing from "b" stays allowed
    EXPECT_EQ(card_state::card_owner[5], "a");
    settle(60);
    EXPECT_EQ(held_by("destroy"), 2);
    touch(9);
    EXPECT_EQ(card_state::card_owner[8], "pair_a") << "selectable once the pair is gone";
}

TEST_F(pairing, the_wait_stands_still_while_the_game_is_paused) {
    touch(14);
    touch(15);
    platform.eng().set_time_scale(0.0f);
    platform.step(300);
    EXPECT_EQ(card_state::card_owner[13], "pair_a");
    EXPECT_EQ(card_state::card_owner[14], "pair_b");
    platform.eng().set_time_scale(3.0f);
    // 41 frames at scale 3 make 123 frame lengths of game time, just over two seconds at 60 frames
    // a second.
    settle(41);
    EXPECT_EQ(card_state::card_owner[13], "destroy");
}

TEST_F(pairing, the_pair_that_brings_the_count_to_24_ends_the_game_when_its_wait_ends) {
    // Three cards in play leave 46 discarded, which is 23 pairs; the 4s make the 24th and leave
    // "a" with only card 49.
    lay_out({{"a", {14, 15, 49}}});
    ASSERT_EQ(card_state::pairing_count_process_1_24, 23);
    touch(14);
    touch(15);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 24);
    EXPECT_FALSE(result_panel_open()) << "not at the start of the wait";
    settle(45);
    EXPECT_TRUE(result_panel_open());
    EXPECT_EQ(audioscript::loser_is, "a");
    EXPECT_TRUE(platform.log().contains("Only grumkin a Loses ...."));
}

TEST_F(pairing, passing_with_a_pending_pair_is_allowed_and_seat_d_cannot_draw_its_cards) {
    // Cards 1, 5 and 9 have the values 1, 2 and 3, so no computer seat holds a pair of its own.
    lay_out({{"a", {14, 15}}, {"b", {1}}, {"c", {5}}, {"d", {9}}});
    touch(14);
    touch(15);
    platform.tap(game_scene_names::pass_control);
    platform.step();
    EXPECT_TRUE(card_state::stop_playing);
    settle(30);  // d draws at 0.5 s: row "a" holds nothing it may take
    EXPECT_EQ(held_by("d"), 1);
    settle(20);
    EXPECT_EQ(card_state::card_owner[13], "destroy");
    EXPECT_EQ(card_state::card_owner[14], "destroy");
}

}  // namespace
}  // namespace grumkin
