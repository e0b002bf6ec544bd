#include "sim/player_bot.h"
#include "table/seat_layout.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class end_of_game : public testing::dealt_game {};

TEST_F(end_of_game, no_end_while_the_grumkins_holder_holds_another_card) {
    lay_out({{"c", {49, 7}}});
    card_state::pairing_count_process_1_24 = 24;
    events(1).check_grumkin();
    EXPECT_FALSE(audioscript::end_of_game);
    EXPECT_EQ(audioscript::loser_is, "nomad");
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(end_of_game, a_selected_grumkin_is_still_the_users_card) {
    lay_out({{"a", {49}}, {"d", {1, 2}}});
    touch(49);
    ASSERT_EQ(card_state::card_owner[48], "pair_a");
    events(1).Play_Ai("d", "a");  // d discards the last pair while the grumkin lies on the spot
    settle(2 * 20);
    EXPECT_TRUE(result_panel_open());
    EXPECT_EQ(audioscript::loser_is, "a");
    EXPECT_TRUE(platform.log().contains("Only grumkin a Loses ...."));
}

TEST_F(end_of_game, a_selected_card_beside_the_grumkin_keeps_the_game_going) {
    lay_out({{"a", {49, 3}}, {"d", {1, 2}}});
    touch(3);
    events(1).Play_Ai("d", "a");
    settle(2 * 20);
    EXPECT_FALSE(result_panel_open()) << "the user holds the grumkin and the selected 1";
}

TEST_F(end_of_game, a_game_ends_once_when_two_discards_finish_after_the_last_pair) {
    // The user pairs the 4s and passes at once; d shows the last pair (the 1s) and finishes first.
    lay_out({{"a", {14, 15}}, {"d", {1, 2}}, {"c", {49}}});
    touch(14);
    touch(15);
    platform.tap(game_scene_names::pass_control);
    platform.step();
    settle(3 * 20);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 24);
    EXPECT_EQ(audioscript::loser_is, "c");
    EXPECT_EQ(platform.log().count("Only grumkin c Loses ...."), 1u);
}

TEST_F(end_of_game, the_grumkin_in_cs_row_sounds_both_cues_unless_play_is_stopped) {
    lay_out({{"a", {1}}, {"c", {49, 2}}});
    touch(49);
    EXPECT_TRUE(heard(results_names::lost_clip));
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    forget_sounds();
    card_state::stop_playing = true;
    touch(49);
    EXPECT_FALSE(heard(results_names::lost_clip));
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
}

TEST_F(end_of_game, a_computer_seats_wait_that_outlasts_the_end_moves_no_card) {
    // The user pairs the last pair and passes while it waits on the spots; its discard ends the game
    // while the turn cycle that the pass began is still waiting.
    struct waiting {
        const char* what;
        std::vector<std::pair<std::string, std::vector<int>>> rows;
        int grumkin_slot;
        double pass_after;  // game seconds after the pair is made (its discard comes at 2 s)
        const char* loser;
    };
    const waiting cases[] = {
        // "d" has nothing to draw from "a"; the hand-over to "c" waits 3 s, then would lay "d" out again.
        {"the hand-over in its 3 s wait, the loser's grumkin off slot 1", {{"a", {1, 2}}, {"d", {49}}}, 5, 0.5, "d"},
        // "d" draws 0.5 s after the pass: from a row that by then holds only the loser's grumkin.
        {"a computer seat's draw in its 0.5 s wait", {{"a", {49, 1, 2}}}, 1, 1.7, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_process_state();
        start_game_with(2, 3);
        settle();
        lay_out(c.rows);
        card_state::card_location[48] = c.grumkin_slot;
        for (int n = 1; n <= 49; ++n)  // each card at rest where its owner and slot put it
            if (const auto seat = seat_layout::seat_index(card_state::card_owner[n - 1]))
                card(n).set_position(*seat_layout::slot_point(*seat, card_state::card_location[n - 1]));
        settle(1);
        touch(1);
        touch(2);
        const double paired = platform.eng().time();
        ASSERT_TRUE(step_until([&] { return elapsed(paired) >= c.pass_after; }));
        press_pass();
        ASSERT_TRUE(card_state::stop_playing) << "the pass was taken";
        ASSERT_TRUE(step_until([] { return card_state::game_ended; }, 3.0));
        ASSERT_EQ(audioscript::loser_is, c.loser);
        const auto owners = card_state::card_owner;
        const auto slots = card_state::card_location;
        const vec3 grumkin_at = card(49).position();
        settle(25 * 20);  // past every wait of the cycle the pass began
        EXPECT_EQ(card_state::card_owner, owners);
        EXPECT_EQ(card_state::card_location, slots);
        EXPECT_EQ(card_state::card_location[48], c.grumkin_slot);
        EXPECT_EQ(card(49).position(), grumkin_at);
        EXPECT_EQ(platform.log().count(std::string("Only grumkin ") + c.loser + " Loses ...."), 1u);
    }
}

// A whole game from a fixed deal and seeded draws, the user played by touches alone.
class whole_game : public testing::game_fixture {};

TEST_F(whole_game, a_seeded_game_plays_to_its_known_end) {
    struct game_case {
        int order, thirteenth;
        const char* loser;
    };
    const game_case cases[] = {{2, 3, "a"}, {1, 1, "d"}, {49, 4, "a"}};
    for (const auto& c : cases) {
        reset_process_state();
        start_game_with(c.order, c.thirteenth);
        player_bot bot(99);
        int frames = 0;
        while (!result_panel_open() && frames < 200000) {
            if (auto t = bot.next_touch(game_scene_names::pass_control)) platform.tap(*t);
            platform.step();
            ++frames;
        }
        ASSERT_TRUE(result_panel_open()) << "order " << c.order;
        EXPECT_EQ(card_state::pairing_count_process_1_24, 24);
        EXPECT_EQ(held_by("destroy"), 48);
        EXPECT_EQ(audioscript::loser_is, card_state::card_owner[48]);
        EXPECT_EQ(audioscript::loser_is, c.loser) << "order " << c.order << " after " << frames << " frames";
    }
}

}  // namespace
}  // namespace grumkin
