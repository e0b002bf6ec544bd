/*
 * Plays a full round after the user passes: the computer seats draw on timers, then the turn comes
 * back to the user. Each test lays out known hands, presses pass, steps the platform frame by
 * frame and reads the shared state in card_state, which the game changes as the frames run. Frames
 * are 0.05 s apart, so 20 make a second and a whole round fits in 440. The pass comes before
 * anything timed, because it starts the round.
 */
#include <cmath>

#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

// No seat holds a pair and no draw can make one: "a" holds values 1-3, "d" 4-6, "c" 7-9, "b" 10-12.
const std::vector<std::pair<std::string, std::vector<int>>> pairless = {
    {"a", {1, 5, 9}}, {"d", {13, 17, 21}}, {"c", {25, 29, 33}}, {"b", {37, 41, 45, 49}}};

class turn_cycle : public testing::dealt_game {};

TEST_F(turn_cycle, the_seats_play_on_the_cycles_timers_and_the_turn_returns_at_22_s) {
    lay_out(pairless);
    audioscript::play_card_sound = false;
    press_pass();
    const double t0 = platform.eng().time();
    EXPECT_TRUE(card_state::stop_playing);
    EXPECT_EQ(card_state::pass_clicked, 1);

    std::vector<double> cues, draws_by_d, draws_by_c, draws_by_b;
    int d = held_by("d"), c = held_by("c"), b = held_by("b");
    double returned = -1;
    // Running 3 s past the expected return lets a late cue or an extra draw show up in the lists.
    while (elapsed(t0) < 25.0) {
        platform.step();
        // Summed frame times carry small floating-point errors; rounding to hundredths lets them
        // compare equal to literals such as 8.5.
        const double t = std::round(elapsed(t0) * 100.0) / 100.0;
        if (audioscript::play_card_sound) cues.push_back(t);
        // Lowered after each frame, so one cue is counted once and not again in every later frame.
        audioscript::play_card_sound = false;
        // A hand can shrink as well, so only growth since the previous frame counts as a draw.
        if (held_by("d") > d) draws_by_d.push_back(t);
        if (held_by("c") > c) draws_by_c.push_back(t);
        if (held_by("b") > b) draws_by_b.push_back(t);
        d = held_by("d"), c = held_by("c"), b = held_by("b");
        if (returned < 0 && !card_state::stop_playing) returned = t;
    }
    EXPECT_EQ(draws_by_d, (std::vector<double>{0.5}));
    EXPECT_EQ(draws_by_c, (std::vector<double>{8.5}));
    EXPECT_EQ(draws_by_b, (std::vector<double>{16.5}));
    // Draws, the hand-over's re-lays at 3, 11 and 19 s, each draw sequence's own re-lay 5 s into its turn.
    EXPECT_EQ(cues, (std::vector<double>{0.5, 3, 5, 8.5, 11, 13, 16.5, 19, 21}));
    EXPECT_EQ(returned, 22.0);
}

TEST_F(turn_cycle, the_first_pass_needs_no_draw_the_second_does) {
    lay_out(pairless);
    press_pass();
    EXPECT_EQ(card_state::pass_clicked, 1);
    // 441 frames are 22.05 s, one frame past the return of the turn.
    settle(22 * 20 + 1);
    ASSERT_FALSE(card_state::stop_playing);
    EXPECT_TRUE(card_state::can_borrow_one);
    EXPECT_TRUE(card_state::must_borrow_card);

    forget_sounds();
    platform.log().clear();
    press_pass();
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"Wait other players"}));
    EXPECT_EQ(card_state::pass_clicked, 1);

    // Taking a card from "b" pays the draw that was owed, so the press refused above is now
    // accepted and counted.
    touch(row("b").front());
    press_pass();
    EXPECT_TRUE(card_state::stop_playing);
    EXPECT_EQ(card_state::pass_clicked, 2);
}

TEST_F(turn_cycle, a_seat_b_without_cards_lets_the_user_pass_without_drawing) {
    lay_out({{"a", {1, 5}}, {"c", {9, 13}}, {"d", {17, 49}}});
    // A count above zero rules out the exemption of the first pass, so only the empty seat
    // explains why 3 may become 4.
    card_state::pass_clicked = 3;
    press_pass();
    EXPECT_TRUE(card_state::stop_playing);
    EXPECT_EQ(card_state::pass_clicked, 4);
}

TEST_F(turn_cycle, passing_during_the_computer_turns_is_refused_but_still_asks_for_the_probe_and_the_ad) {
    lay_out(pairless);
    press_pass();
    game_object& offline = *platform.current().find(game_scene_names::offline_panel);
    // The panel and the ad flag are put down after the accepted pass, so finding them up later can
    // only come from the refused one.
    offline.set_active(false);
    arabic_script::ads_show_intra = false;
    platform.log().clear();
    settle(100);
    press_pass();
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"Wait other players"}));
    // The pause menu serves the request in the same frame; no HTTP client here, so it finds the
    // device off line and shows its panel.
    EXPECT_FALSE(PauseMenuBehaviour::check_internet);
    EXPECT_TRUE(offline.active_self()) << "the refused pass asked for a probe";
    EXPECT_TRUE(arabic_script::ads_show_intra);
    EXPECT_EQ(card_state::pass_clicked, 1);
}

TEST_F(turn_cycle, own_cards_are_refused_until_the_turn_returns_and_accepted_at_once_after) {
    lay_out(pairless);
    press_pass();
    const double t0 = platform.eng().time();
    // The small tolerance absorbs rounding in the summed time; without it the wait could end a
    // frame late, after the turn is back.
    ASSERT_TRUE(step_until([&] { return elapsed(t0) >= 21.95 - 1e-6; }));
    forget_sounds();
    touch(1);  // delivered in the frame at 22 s, before the hand-over gives the turn back
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    // Card n is kept at index n - 1, so card 1 is read at 0.
    EXPECT_EQ(card_state::card_owner[0], "a");
    EXPECT_FALSE(card_state::stop_playing);
    touch(1);
    EXPECT_EQ(card_state::card_owner[0], "pair_a");
}

TEST_F(turn_cycle, a_selected_card_stays_on_its_spot_through_the_computer_turns_unless_d_draws_it) {
    // "d" picks blindly among the user's three cards, the selected one included.
    int stayed = 0, drawn = 0;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed makes each blind pick repeatable, and twelve of them give both outcomes a
        // chance to occur.
        platform.eng().random().seed_with(seed);
        card_state::reset_card_table();
        lay_out(pairless);
        touch(5);
        press_pass();
        settle(20);  // "d" has drawn at 0.5 s
        if (card_state::card_owner[4] == "pair_a") {
            ++stayed;
            // Card 5 was laid second in {1, 5, 9}, hence spot 2.
            EXPECT_EQ(card_state::card_location[4], 2);
            EXPECT_TRUE(card_state::pairing_a_moved);
        } else {
            ++drawn;
            EXPECT_EQ(card_state::card_owner[4], "d");
            EXPECT_FALSE(card_state::pairing_a_moved);
        }
        // With the 20 frames already run this makes 441 again, so the next seed starts from a
        // finished round.
        settle(21 * 20 + 1);
        EXPECT_FALSE(card_state::stop_playing);
    }
    // Both outcomes must have occurred, or one branch above was never checked.
    EXPECT_GT(stayed, 0);
    EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace grumkin
