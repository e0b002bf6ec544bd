/*
 * Checks what the result panel does when a game ends: the sound, the loser line, the score labels
 * and the loss counters in the store. Tests set the loser through end_game, run a frame and read
 * the results back. The savegame value decides what the next scene start does with the counters: a
 * run in progress keeps and shows them, while without one they are cleared. A reward flag can also
 * start a new game, and then no loss is recorded.
 */
#include "tests/results/results_fixture.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;
using ints = std::vector<int>;

class result_panel : public testing::results_fixture {
protected:
    /// Taps the result panel's new-game control once it can be touched, then runs the new scene's first frame.
    void press_new_game() {
        platform.step();  // the control starts on the first frame its panel shows
        platform.tap(results_names::new_game);
        platform.step();  // the tap; the scene is loaded at the end of this frame
        platform.step();  // the new scene's first frame
    }
};

TEST_F(result_panel, the_first_game_on_a_fresh_store_and_the_next_game_start) {
    start_scene();
    // The braced list stands in parentheses because the macro would otherwise split its arguments
    // at the commas.
    EXPECT_EQ(counters(), (ints{0, 0, 0, 0}));
    EXPECT_EQ(score_texts(), strings(4, score_label_text)) << "as the scene gives them";
    EXPECT_FALSE(panel_shown());
    EXPECT_TRUE(platform.log().lines().empty());

    end_game("c");
    platform.step();
    EXPECT_EQ(audio.sources(), strings{results_names::win_sound});
    EXPECT_EQ(text(results_names::loser_line), "The Loser is : c");
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(kv().get("savegame"), 1);
    EXPECT_EQ(counters(), (ints{0, 0, 1, 0}));
    // Right after an end the label shows just the number. The prefix "Loses" appears when the next
    // scene start writes the labels from the store.
    EXPECT_EQ(score_texts(), (strings{score_label_text, score_label_text, "1", score_label_text}))
        << "only the loser's label changes, to a bare number";

    press_new_game();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(score_texts(), (strings{"Loses 0", "Loses 0", "Loses 1", "Loses 0"}));
    // The result panel asked for its ads; with no provider set, none ever fills.
    EXPECT_EQ(platform.log().lines(), (strings{"HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                                               "Texts Load a 0 b 0 c 1 d 0"}));
    EXPECT_EQ(counters(), (ints{0, 0, 1, 0})) << "a run in progress keeps its counters";
}

TEST_F(result_panel, the_loss_sound_plays_when_the_user_loses_and_the_win_sound_otherwise) {
    struct end_case {
        const char* loser;
        const char* sound;
        int label;
    };
    // Seat "a" is the user, so that row alone expects the loss sound. The label index follows the
    // seat order, 0 for "a" to 3 for "d", and also selects the counter's key.
    const end_case cases[] = {{"a", results_names::lost_sound, 0},
                              {"b", results_names::win_sound, 1},
                              {"c", results_names::win_sound, 2},
                              {"d", results_names::win_sound, 3}};
    start_scene();
    int game = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loser);
        audio.clear();
        end_game(c.loser);
        platform.step();
        EXPECT_EQ(audio.sources(), strings{c.sound});
        // The loser is wrapped in a std::string so that the text is compared and not two pointers.
        EXPECT_EQ(audio.played()[0].clip, c.loser == std::string("a") ? results_names::lost_clip
                                                                       : results_names::win_clip);
        EXPECT_EQ(text(results_names::scores[c.label]), "1");
        EXPECT_EQ(kv().get(loss_record::lost[c.label]), 1);
        ++game;
        // After the fourth game no new one is started, so the final counters are read with the
        // last panel still open.
        if (game < 4) press_new_game();
    }
    EXPECT_EQ(counters(), (ints{1, 1, 1, 1}));
}

// "pair_a" is an owner code but no seat, so there is no counter or label for it. The run in
// progress with 2 losses for "b" shows that existing counters are left alone.
TEST_F(result_panel, a_loser_that_is_no_seat_opens_the_panel_and_counts_nothing) {
    kv().set("savegame", 1);
    kv().set("player_b_lost", 2);
    start_scene();
    // The scene start logs the loaded counters. Clearing here lets the check below compare the
    // whole log with the one error line.
    platform.log().clear();
    const strings before = score_texts();

    end_game("pair_a");
    platform.step();
    EXPECT_TRUE(panel_shown());
    EXPECT_EQ(text(results_names::loser_line), "The Loser is : pair_a");
    EXPECT_EQ(audio.sources(), strings{results_names::win_sound});
    EXPECT_EQ(kv().get("savegame"), 1);
    EXPECT_EQ(platform.log().lines(), strings{"error in  loser_ispair_a"});
    EXPECT_EQ(counters(), (ints{0, 2, 0, 0}));
    EXPECT_EQ(score_texts(), before);
}

TEST_F(result_panel, a_stored_savegame_other_than_0_or_1_is_read_as_a_run_in_progress_with_a_log_line) {
    for (const int savegame : {2, -1}) {
        SCOPED_TRACE(savegame);
        kv().set("savegame", savegame);
        kv().set("player_a_lost", 3);
        kv().set("player_d_lost", 1);
        platform.log().clear();
        start_scene();
        EXPECT_EQ(counters(), (ints{3, 0, 0, 1}));
        EXPECT_EQ(score_texts(), (strings{"Loses 3", "Loses 0", "Loses 0", "Loses 1"}));
        EXPECT_TRUE(platform.log().contains("store: savegame holds " + std::to_string(savegame) +
                                            ", not 0 or 1; read as 1"));
    }
}

TEST_F(result_panel, negative_counters_are_shown_and_counted_from_0_with_a_log_line) {
    kv().set("savegame", 1);
    kv().set("player_a_lost", -5);
    kv().set("player_c_lost", INT_MIN);
    start_scene();
    EXPECT_EQ(score_texts(), (strings{"Loses 0", "Loses 0", "Loses 0", "Loses 0"}));
    EXPECT_TRUE(platform.log().contains("store: player_a_lost holds -5, below 0; read as 0"));
    EXPECT_TRUE(platform.log().contains("store: player_c_lost holds -2147483648, below 0; read as 0"));
    end_game("a");
    platform.step();
    // The count for "a" starts from the 0 that -5 was read as and is stored as 1. The value of "c"
    // stays INT_MIN: reading it as 0 does not write it back.
    EXPECT_EQ(counters(), (ints{1, 0, INT_MIN, 0}));
}

// savegame is not set, so the 4 and 2 found in the store belong to no run. They are set to 0 in
// the store itself, and the labels keep the scene's own text.
TEST_F(result_panel, no_run_in_the_store_clears_counters_left_from_before) {
    kv().set("player_b_lost", 4);
    kv().set("player_c_lost", 2);
    start_scene();
    EXPECT_EQ(counters(), (ints{0, 0, 0, 0}));
    EXPECT_EQ(score_texts(), strings(4, score_label_text));
}

// The losses are a, b, b, then a restart, then d, a. The record reads 1 2 0 0 at the restart and 2
// 2 0 1 at the end.
TEST_F(result_panel, a_run_of_games_grows_the_record_and_survives_closing_the_game) {
    start_scene();
    const char* losers[] = {"a", "b", "b", "d", "a"};
    int games = 0;
    for (const char* loser : losers) {
        end_game(loser);
        platform.step();
        ++games;
        if (games == 3) {
            // The game is closed with the panel open and started again: the run goes on.
            store.reset();
            platform.eng().reset();
            platform.eng().set_log_sink(&platform.log());
            reopen_store();
            register_scene();
            platform.log().clear();
            start_scene();
            EXPECT_EQ(platform.log().lines(), strings{"Texts Load a 1 b 2 c 0 d 0"});
            EXPECT_EQ(score_texts(), (strings{"Loses 1", "Loses 2", "Loses 0", "Loses 0"}));
            // start_scene has already begun the fourth game, so the new-game control, whose panel
            // is closed now, must not be pressed.
            continue;
        }
        // No new game follows the fifth, so the label of "a" still shows the bare "2" checked
        // below.
        if (games < 5) press_new_game();
    }
    EXPECT_EQ(counters(), (ints{2, 2, 0, 1}));
    EXPECT_EQ(text(results_names::scores[0]), "2");
    EXPECT_EQ(kv().get("savegame"), 1);
    EXPECT_EQ(audio.sources(), (strings{results_names::lost_sound, results_names::win_sound, results_names::win_sound,
                                        results_names::win_sound, results_names::lost_sound}));
}

TEST_F(result_panel, the_new_game_control_resets_the_table_and_is_touchable_only_while_the_panel_shows) {
    start_scene();
    platform.tap(results_names::new_game);
    platform.step(2);
    EXPECT_EQ(builds, 1) << "the hidden panel's control takes no touch";

    // Gives the table values that a fresh one does not have, so that the reset by the new-game
    // control becomes visible. Index 48 is card 49.
    card_state::card_owner[48] = "c";
    card_state::stop_playing = true;
    card_state::pairing_count_process_1_24 = 24;
    end_game("c");
    platform.step();
    press_new_game();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(card_state::card_owner[48], "nomad");
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 0);
    EXPECT_EQ(audioscript::loser_is, "c") << "the last loser stays until the next end";
}

TEST_F(result_panel, a_reward_starts_a_new_game_at_once_and_records_nothing) {
    struct reward_case {
        const char* what;
        bool scene_loaded;
    };
    for (const auto c : {reward_case{"during play", true}, reward_case{"with no game scene loaded", false}}) {
        SCOPED_TRACE(c.what);
        platform.eng().reset();
        platform.eng().set_log_sink(&platform.log());
        register_scene();
        builds = 0;
        kv().set("savegame", 1);
        kv().set("player_c_lost", 2);
        if (c.scene_loaded) start_scene();
        card_state::card_owner[3] = "b";
        arabic_script::ads_is_already_rewarded = true;
        // With no scene loaded, the reward flag is already set when the game scene first comes up.
        // That load is the first build and the reward's load is the second, which gives 2 as in
        // the other case.
        if (!c.scene_loaded) platform.eng().load_scene("GameScene");
        platform.step();
        EXPECT_FALSE(arabic_script::ads_is_already_rewarded);
        EXPECT_EQ(card_state::card_owner[3], "nomad");
        EXPECT_EQ(builds, 2) << "the game scene is loaded again";
        EXPECT_EQ(counters(), (ints{0, 0, 2, 0}));
        // A reward ends no game, so neither the win nor the loss sound belongs to it.
        EXPECT_TRUE(audio.played().empty());
    }
}

// The loss has to be recorded before the reward reloads the scene, or the finished game would go
// uncounted. The counter is therefore checked after the first frame and the new scene after the
// second.
TEST_F(result_panel, an_end_and_a_reward_in_one_frame_record_the_game_then_start_the_next) {
    start_scene();
    end_game("d");
    arabic_script::ads_is_already_rewarded = true;
    platform.step();
    EXPECT_EQ(counters(), (ints{0, 0, 0, 1}));
    platform.step();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(score_texts(), (strings{"Loses 0", "Loses 0", "Loses 0", "Loses 1"}));
}

}  // namespace
}  // namespace grumkin
