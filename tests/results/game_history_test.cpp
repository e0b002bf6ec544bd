#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/sqlite/store_files.h"
#include "scenes/results_scene.h"
#include "tests/menus/menu_fixture.h"
#include "tests/platform/store_temp_dir.h"

// Every ended game goes into the history, with the run it belonged to and its seconds of play.
namespace grumkin {
namespace {

namespace game_names = game_scene_names;
namespace menu_names = menu_scene_names;

class history_of_a_run : public testing::menu_fixture {
protected:
    testing::temp_dir dir;
    // A real store file, in place of the fixture's memory store.
    prefs_scope file_store{open_store_in(dir.path())};
    std::vector<played_game> history() { return prefs().load_history(); }

    /// The deal's glides over, a table laid out by hand, then what ends it: seat "c" left with the
    /// grumkin after the user's last pair and pass, or the user left with it after seat "d"'s last pair.
    void end_with_loser(char seat) {
        finish_deal();
        settle(5);
        if (seat == 'c') {
            lay_out({{"a", {14, 15}}, {"d", {1, 2}}, {"c", {49}}});
            touch(14);
            touch(15);
            press_pass();
        } else {
            lay_out({{"a", {49}}, {"d", {1, 2}}});
            events(1).Play_Ai("d", "a");
        }
        for (int frame = 0; frame < 3000 && !result_panel_open(); ++frame) platform.step();
        ASSERT_TRUE(result_panel_open()) << "time scale " << platform.eng().time_scale();
    }
    void from_menu(const char* control) {
        load_menu();
        press(control);
        ASSERT_EQ(scene_name(), game_names::scene);
        platform.step();  // the game scene's first frame: the deal begins
    }
};

TEST_F(history_of_a_run, each_game_is_kept_with_its_loser_its_run_and_its_length_through_pauses_exits_and_a_kill) {
    const std::int64_t before = std::time(nullptr);
    const double start = platform.eng().real_time();
    from_menu(menu_names::start);
    finish_deal();
    // Ten seconds of real time paused: no play.
    press(game_names::pause_control);
    ASSERT_TRUE(shown(game_names::pause_panel));
    platform.step(600);
    press(game_names::continue_game);
    end_with_loser('c');
    const double played = platform.eng().real_time() - start - 600.0 / 60.0;
    ASSERT_EQ(history().size(), 1u);
    const played_game first = history()[0];
    EXPECT_EQ(first.loser, 2);
    EXPECT_TRUE(first.safe);
    EXPECT_EQ(first.run, 1) << "the first game of a fresh store begins run 1";
    EXPECT_NEAR(first.seconds, played, 1.0) << "the paused seconds are no play";
    EXPECT_GE(first.ended_at, before);
    EXPECT_LE(first.ended_at, std::time(nullptr));

    // The next game from the result panel goes on with the run.
    press(results_names::new_game);
    platform.step();
    end_with_loser('a');
    ASSERT_EQ(history().size(), 2u);
    EXPECT_EQ(history()[1].loser, 0);
    EXPECT_FALSE(history()[1].safe);
    EXPECT_EQ(history()[1].run, 1);

    // The pause menu's exit ends the run: the next game begins run 2.
    press(results_names::new_game);
    platform.step();
    finish_deal();
    press(game_names::pause_control);
    press(game_names::exit);
    ASSERT_EQ(scene_name(), menu_names::scene);
    EXPECT_EQ(history().size(), 2u) << "an abandoned game is no ended game";
    settle(3);  // the menu's probe answers
    press(menu_names::start);
    ASSERT_EQ(scene_name(), game_names::scene);
    platform.step();
    end_with_loser('c');
    ASSERT_EQ(history().size(), 3u);
    EXPECT_EQ(history()[2].run, 2);

    // A kill mid-game: every process-wide field is dropped, the store kept; the game continued from the
    // menu ends in the same run, and is counted once.
    press(results_names::new_game);
    platform.step();
    finish_deal();
    settle(5);
    ASSERT_TRUE(snapshot_keeper::last_saved.has_value()) << "the dealt table is kept";
    reset_process_state();
    from_menu(menu_names::continue_kept);
    end_with_loser('a');
    ASSERT_EQ(history().size(), 4u);
    EXPECT_EQ(history()[3].run, 2) << "a kill is no abandon";
    EXPECT_EQ(history()[3].loser, 0);

    // The rows are in the file, beside the run's counters.
    auto reopened = open_store_in(dir.path());
    EXPECT_EQ(reopened->load_history(), history());
    EXPECT_EQ(reopened->get("player_a_lost"), 1) << "the counters of run 2";
    EXPECT_EQ(reopened->get("player_c_lost"), 1);
}

}  // namespace
}  // namespace grumkin
