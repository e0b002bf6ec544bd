#include <cmath>

#include "game/play_requests.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

/// When (game seconds after the turn began, to 0.01 s) a card reached an owner code.
struct moment {
    int card;
    double at;
};
bool operator==(const moment& a, const moment& b) { return a.card == b.card && a.at == b.at; }
std::ostream& operator<<(std::ostream& os, const moment& m) { return os << "card " << m.card << " at " << m.at; }

class computer_turn : public testing::dealt_game {
protected:
    std::vector<moment> watch(const std::string& owner, double seconds, double t0) {
        std::vector<moment> seen;
        auto before = card_state::card_owner;
        while (elapsed(t0) < seconds) {
            platform.step();
            for (int n = 1; n <= 49; ++n)
                if (card_state::card_owner[n - 1] == owner && before[n - 1] != owner)
                    seen.push_back({n, std::round(elapsed(t0) * 100.0) / 100.0});
            before = card_state::card_owner;
        }
        return seen;
    }
    double play(const std::string& seat, const std::string& giver) {
        const double t0 = platform.eng().time();
        events(1).Play_Ai(seat, giver);
        return t0;
    }
};

TEST_F(computer_turn, a_seat_holding_pairs_discards_them_all_lowest_first_and_draws_nothing) {
    // Three 2s (5 c, 6 d, 7 h), two 9s (33, 36), and a loner; the giver's row stays as it is.
    lay_out({{"d", {5, 6, 7, 33, 36, 40}}, {"a", {1, 10}}});
    const auto giver = card_state::card_location;
    const int counted = card_state::pairing_count_process_1_24;
    const double t0 = play("d", "a");
    EXPECT_TRUE(card_state::stop_playing);
    // Shown at once with the first pair, then after 1.6 s; each pair leaves 1.5 s after it is shown.
    const auto pair_a = watch("destroy", 3.5, t0);
    EXPECT_EQ(pair_a, (std::vector<moment>{{5, 1.5}, {6, 1.5}, {33, 3.1}, {36, 3.1}}));
    EXPECT_EQ(card_state::card_owner[6], "d") << "the third 2 stays";
    EXPECT_EQ(held_by("a"), 2);
    EXPECT_EQ(card_state::card_location[0], giver[0]);
    EXPECT_EQ(card_state::pairing_count_process_1_24, counted + 2);
}

TEST_F(computer_turn, pairs_are_shown_face_up_on_the_spots_one_after_the_other) {
    lay_out({{"c", {17, 18, 19, 20}}});
    const float r17 = card(17).rotation_z();
    const double t0 = play("c", "d");
    EXPECT_EQ(card_state::card_owner[16], "pair_a");
    EXPECT_EQ(card_state::card_owner[17], "pair_b");
    EXPECT_EQ(card(17).rotation_z(), r17 == 180.0f ? 0.0f : 180.0f);
    const auto shown = watch("pair_a", 2.0, t0);
    EXPECT_EQ(shown, (std::vector<moment>{{19, 1.6}})) << "four of a value make two pairs, 1.6 s apart";
}

TEST_F(computer_turn, a_seat_without_pairs_draws_a_random_card_and_discards_the_pair_it_makes) {
    lay_out({{"b", {1, 13, 49}}, {"c", {2}}});
    const double t0 = play("b", "c");
    const auto drawn = watch("b", 1.0, t0);
    EXPECT_EQ(drawn, (std::vector<moment>{{2, 0.5}})) << "a giver with one card gives that card";
    const auto gone = watch("destroy", 7.0, t0);
    EXPECT_EQ(gone, (std::vector<moment>{{1, 6.5}, {2, 6.5}}));
    EXPECT_EQ(held_by("b"), 2) << "13 and the grumkin remain";
    EXPECT_EQ(card_state::card_owner[48], "b");
}

TEST_F(computer_turn, the_grumkin_drawn_by_a_computer_seat_stays_in_its_row) {
    lay_out({{"d", {1, 13}}, {"a", {49}}});
    const double t0 = play("d", "a");
    watch("d", 8.0, t0);
    EXPECT_EQ(card_state::card_owner[48], "d");
    EXPECT_EQ(held_by("d"), 3);
}

TEST_F(computer_turn, an_empty_giver_and_no_pairs_leave_the_table_as_it_was) {
    lay_out({{"d", {1, 13}}, {"c", {2}}});
    const auto owners = card_state::card_owner;
    const double t0 = play("d", "a");
    watch("d", 8.0, t0);
    EXPECT_EQ(card_state::card_owner, owners);
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(computer_turn, the_last_pair_of_a_computer_seat_ends_the_game_after_the_re_lay) {
    lay_out({{"c", {21, 22}}, {"b", {49}}});
    const double t0 = play("c", "d");
    watch("destroy", 1.55, t0);
    EXPECT_FALSE(result_panel_open());
    watch("destroy", 1.65, t0);
    EXPECT_TRUE(result_panel_open());
    EXPECT_EQ(audioscript::loser_is, "b");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"Only grumkin b Loses ...."}));
    EXPECT_FALSE(card_state::stop_playing);
}

TEST_F(computer_turn, the_next_seat_waits_until_a_long_discard_has_ended) {
    // Six pairs: seat d is still discarding at 8 s; seat c draws from d only after 9.6 s.
    lay_out({{"d", {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 25}}, {"c", {29}}, {"a", {33}}, {"b", {49}}});
    const int discarded = held_by("destroy");
    const double t0 = platform.eng().time();
    platform.tap(game_scene_names::pass_control);
    platform.step();
    const auto drawn_by_c = watch("c", 11.0, t0);
    ASSERT_EQ(drawn_by_c.size(), 1u);
    EXPECT_EQ(drawn_by_c[0].card, 25) << "the one card of d that is not being discarded";
    EXPECT_GE(drawn_by_c[0].at, 9.6 + 0.5);
    EXPECT_EQ(held_by("destroy"), discarded + 12);
}

TEST_F(computer_turn, the_turn_returns_to_the_user_only_once_b_has_discarded_its_pairs) {
    // b shows its fifth pair at 22.4 s, after the user's turn would have begun; the user could
    // otherwise draw a card that b then discards from row "a".
    lay_out({{"a", {1}}, {"d", {13}}, {"c", {25}}, {"b", {33, 34, 37, 38, 41, 42, 45, 46, 29, 30, 49}}});
    platform.tap(game_scene_names::pass_control);
    platform.step();
    const double t0 = platform.eng().time();
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }, 40.0));
    EXPECT_NEAR(elapsed(t0), 16.0 + 5 * 1.6, 0.051);
    EXPECT_EQ(held_by("b"), 1) << "only the grumkin: a seat that discards draws nothing";
}

TEST_F(computer_turn, after_the_end_no_card_moves_and_the_result_stays) {
    lay_out({{"d", {21, 22}}, {"c", {49}}, {"b", {1}}, {"a", {2}}});
    card_state::pairing_count_process_1_24 = 22;  // one pair of 1s is still out
    platform.tap(game_scene_names::pass_control);
    platform.step();
    settle(2 * 20);
    ASSERT_FALSE(result_panel_open()) << "the 1s are still in play";
    card_state::card_owner[0] = card_state::card_owner[1] = "destroy";
    card_state::pairing_count_process_1_24 = 24;
    events(1).check_grumkin();
    ASSERT_EQ(audioscript::loser_is, "c");
    const auto owners = card_state::card_owner;
    const auto slots = card_state::card_location;
    settle(25 * 20);  // the cycle under way would have "b" draw the grumkin from "c" at 16.5 s
    EXPECT_EQ(card_state::card_owner, owners);
    EXPECT_EQ(card_state::card_location, slots);
    EXPECT_EQ(audioscript::loser_is, "c");
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_EQ(platform.log().count("Only grumkin c Loses ...."), 1u);

    // Touches and passes are refused: the table stays as it ended.
    forget_sounds();
    platform.log().clear();
    touch(49);
    ASSERT_TRUE(card_state::must_borrow_card);
    ASSERT_EQ(held_by("b"), 0);
    play_requests::check_internet = play_requests::ads_show_intra = false;
    events(1).pass_the_turn();  // what the pass control calls, asked before any frame serves the flags
    EXPECT_TRUE(play_requests::check_internet) << "the probe and the ad are asked for all the same";
    EXPECT_TRUE(play_requests::ads_show_intra);
    EXPECT_TRUE(card_state::must_borrow_card) << "seat b holds nothing, but an ended game's pass clears no duty";
    EXPECT_EQ(card_state::card_owner, owners);
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    EXPECT_EQ(platform.log().count("the game is over"), 2u);
    EXPECT_EQ(card_state::pass_clicked, 1);
}

}  // namespace
}  // namespace grumkin
