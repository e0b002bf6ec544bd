/*
 * Drives the pause menu of a running game through its controls and the back key, and checks the
 * panels, the clock, the card table and the stored counters after the presses. A test loads and
 * settles a game through the fixture, presses controls, then compares the outcome with one of
 * three menu states or with card_state directly. The fields of card_state outlive a scene, so
 * leaving or restarting a game has to reset them before the next deal. Later tests cover a game
 * ended by a flag, the connection probe that a pass sends, and the store page.
 */
#include <gtest/gtest.h>

#include <climits>

#include "menus/store_page.h"
#include "game/loss_record.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

namespace names = game_scene_names;
using strings = std::vector<std::string>;

// Sums up the menu as a string, so a failed comparison with "" prints the first thing that is
// wrong. Panels, clock and flags are read anew at each call.
class pause_menu_test : public testing::menu_fixture {
protected:
    // The states exclude one another: each shows exactly one of the game, pause and options
    // panels.
    enum class state { playing, paused, options };

    /// What the pause menu shows and holds now; empty when it is `s`.
    std::string differs_from(state s) {
        const bool game = shown(names::game_panel), pause = shown(names::pause_panel), opts = shown(names::options_panel);
        const float scale = platform.eng().time_scale();
        // The playing case returns by itself and does not look at stop_playing, which is rightly
        // set in play while the computer seats hold the turn. The other two cases break out to the
        // checks they share.
        switch (s) {
            case state::playing:
                if (!game || pause || opts) return "panels are not those of play";
                if (scale != 3.0f) return "time scale " + std::to_string(scale);
                if (pause_menu().is_options) return "is_options set";
                return {};
            case state::paused:
                if (game || !pause || opts) return "panels are not those of the pause";
                break;
            case state::options:
                if (game || pause || !opts) return "panels are not those of the options";
                break;
        }
        // Paused and options both need the clock at 0 and play stopped. They differ in is_options,
        // which must be true for options and false for paused.
        if (scale != 0.0f) return "time scale " + std::to_string(scale);
        if (!card_state::stop_playing) return "play not stopped";
        if (pause_menu().is_options != (s == state::options)) return "is_options wrong";
        return {};
    }
    void settle_game() {
        load_game();
        settle();
    }
    void run_for_frames_paused(int frames) { platform.step(frames); }
};

TEST_F(pause_menu_test, follows_its_state_table_by_controls_and_the_back_key) {
    struct step {
        const char* what;  // a control, or nullptr for the back key
        state expect;
    };
    // The rows are one continuous run: each starts in the state the row before it left, so their
    // order matters. The back key ends in paused from play, from the pause and from the options;
    // resuming takes continue_game.
    const step steps[] = {
        {nullptr, state::paused},                 // back key during play
        {nullptr, state::paused},                 // back key again: nothing changes
        {names::continue_game, state::playing},   // at time scale 3, not 1
        {names::pause_control, state::paused},    // the pause control
        {names::options, state::options},
        {nullptr, state::paused},                 // back key closes the options
        {names::options, state::options},
        {names::close_options, state::paused},
        {names::continue_game, state::playing},
    };
    settle_game();
    ASSERT_EQ(differs_from(state::playing), "");
    for (const auto& s : steps) {
        if (s.what)
            press(s.what);
        else
            press_back();
        EXPECT_EQ(differs_from(s.expect), "") << "after " << (s.what ? s.what : "the back key");
    }
}

// differs_from does not look at the how-to-play panel, so the pause must still match in full while
// that panel is open, and the panel needs its own check.
TEST_F(pause_menu_test, the_how_to_play_panel_opens_and_closes_over_the_pause_without_changing_it) {
    settle_game();
    press(names::pause_control);
    press(names::how_to_play);
    EXPECT_TRUE(shown(names::how_to_play_panel));
    EXPECT_EQ(differs_from(state::paused), "");
    press(names::close_how_to_play);
    EXPECT_FALSE(shown(names::how_to_play_panel));
    EXPECT_EQ(differs_from(state::paused), "");
}

// A press on a control of a hidden panel must have no effect. Both directions are tried: pause
// controls during play, then the pass control during the pause, where pass_clicked has to stay 0.
TEST_F(pause_menu_test, hidden_controls_take_no_touches) {
    settle_game();
    press(names::continue_game);  // on the hidden pause panel
    press(names::options);
    EXPECT_FALSE(shown(names::options_panel));
    EXPECT_EQ(differs_from(state::playing), "");
    press(names::pause_control);
    press(names::pass_control);  // on the hidden game panel
    EXPECT_EQ(card_state::pass_clicked, 0);
}

// Exit adds the counters of seats b, c and d and stores the sum if it beats the high score: 2 + 1
// + 0 = 3 replaces 2 but leaves 3 alone. Seat a's 4 counts for nothing. INT_MAX + INT_MAX + 1 does
// not fit an int, so the sum must stop at INT_MAX.
TEST_F(pause_menu_test, exit_records_the_high_score_by_its_rule_clears_the_run_and_returns_to_the_menu) {
    struct exit_case {
        const char* name;
        int a, b, c, d, highscore;
        int expect;
    };
    const exit_case cases[] = {
        {"a larger sum is stored", 0, 2, 1, 0, 2, 3},
        {"an equal sum leaves it", 0, 2, 1, 0, 3, 3},
        {"a smaller sum leaves it", 0, 1, 0, 0, 5, 5},
        {"seat a takes no part", 4, 0, 0, 0, 0, 0},
        {"a fresh store stays at 0", 0, 0, 0, 0, 0, 0},
        {"counters at the int limit do not wrap", 0, INT_MAX, INT_MAX, 1, 7, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settle_game();
        const int lost[4] = {c.a, c.b, c.c, c.d};
        // Every counter and the high score are written in each case, so nothing from the case
        // before can affect the sum.
        for (int seat = 0; seat < 4; ++seat) prefs().set(loss_record::lost[seat], lost[seat]);
        prefs().set(loss_record::highscore, c.highscore);
        prefs().set(loss_record::savegame, 1);
        press(names::pause_control);
        press(names::exit);
        platform.step();
        EXPECT_EQ(scene_name(), menu_scene_names::scene);
        EXPECT_EQ(prefs().get(loss_record::highscore), c.expect);
        EXPECT_EQ(prefs().get(loss_record::savegame), 0);
        // Seat a's counter is cleared too, although it takes no part in the sum.
        for (const char* key : loss_record::lost) EXPECT_EQ(prefs().get(key), 0) << key;
        EXPECT_EQ(platform.eng().time_scale(), 0.0f) << "exit leaves the clock as the pause left it";
    }
}

// The table is dirtied with values it does not start with, so the checks after exit can tell a
// real reset from fields that were never touched. All 49 cards must be back with "nomad", and the
// next deal must hand out every one of them.
TEST_F(pause_menu_test, a_game_started_after_exit_deals_from_the_initial_table) {
    settle_game();
    card_state::pairing_count_process_1_24 = 5;
    card_state::must_borrow_card = false;
    press(names::pause_control);
    EXPECT_TRUE(card_state::stop_playing);
    press(names::exit);
    EXPECT_EQ(held_by("nomad"), 49);
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_TRUE(card_state::must_borrow_card);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 0);
    platform.step();
    press(menu_scene_names::start);
    settle();
    EXPECT_EQ(scene_name(), names::scene);
    EXPECT_EQ(held_by("nomad"), 0);
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);
}

// Unlike exit, a restart keeps the run: the counter of 2 stored before the game loads must still
// be 2 in the new game.
TEST_F(pause_menu_test, restart_resets_the_table_so_the_new_game_takes_touches_and_records_nothing) {
    prefs().set(loss_record::savegame, 1);  // a run in progress, which the new game keeps
    prefs().set(loss_record::lost[1], 2);
    settle_game();
    touch(row("a").front());  // a selection that the restart must not carry over
    ASSERT_TRUE(card_state::pairing_a_moved);
    card_state::pairing_count_process_1_24 = 23;
    card_state::pass_clicked = 4;
    press(names::pause_control);
    press(names::restart);
    EXPECT_EQ(held_by("nomad"), 49) << "reset before the load";
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_FALSE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 0);
    EXPECT_EQ(card_state::pass_clicked, 0);
    settle();
    EXPECT_EQ(scene_name(), names::scene);
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);
    EXPECT_EQ(prefs().get(loss_record::lost[1]), 2) << "a restart records nothing";
    // Card numbers start at 1 and card_owner at index 0, hence own - 1.
    const int own = row("a").front();
    touch(own);
    EXPECT_EQ(card_state::card_owner[own - 1], "pair_a") << "the new game's cards take touches";
}

// Both the pause and the computer seats' turn stop play, so continuing must not release a stop
// that the turn still needs.
TEST_F(pause_menu_test, continuing_a_pause_taken_in_the_computer_seats_turn_keeps_play_stopped_until_the_turn_returns) {
    settle_game();
    press_pass();  // the first pass needs no draw
    ASSERT_TRUE(card_state::stop_playing);
    press_back();
    run_for_frames_paused(600);  // ten real seconds paused: the hand-over waits with the clock
    EXPECT_TRUE(card_state::stop_playing);
    press(names::continue_game);
    EXPECT_TRUE(card_state::stop_playing) << "the computer seats still hold the turn";
    // Timed from the continue, the full 22 game seconds must still be ahead. Had the ten paused
    // seconds counted, the turn would return far too early. The tolerance of 1 s covers the few
    // frames run between the pass and the pause.
    const double t0 = platform.eng().time();
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }, 30.0));
    EXPECT_NEAR(elapsed(t0), 22.0, 1.0) << "the turn comes back on the hand-over's own time";
    EXPECT_LE(card_state::pairing_count_process_1_24, 24);
}

// Here the pause alone stopped play, so continuing has to clear stop_playing itself.
TEST_F(pause_menu_test, continuing_a_pause_taken_in_the_users_turn_gives_play_back_at_once) {
    settle_game();
    ASSERT_FALSE(card_state::stop_playing);
    press(names::pause_control);
    press(names::continue_game);
    EXPECT_FALSE(card_state::stop_playing);
}

// The back key's pause sets stop_playing and the exit's reset clears it, so the pause has to come
// first. In the other order the reset table would be left with play stopped. The exit also applies
// the high score rule: 0 + 3 + 0 gives 3.
TEST_F(pause_menu_test, the_end_of_a_rewarded_ad_abandons_the_game_after_the_back_key_of_the_same_frame) {
    settle_game();
    prefs().set(loss_record::lost[2], 3);
    arabic_script::ads_is_destroyed_end_game = true;
    press_back();
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game);
    EXPECT_FALSE(card_state::stop_playing) << "exit reset the table after the pause stopped play";
    platform.step();
    EXPECT_EQ(scene_name(), menu_scene_names::scene);
    EXPECT_EQ(prefs().get(loss_record::highscore), 3);
}

// The flag must survive the loading of the scene and be acted on without any input.
TEST_F(pause_menu_test, a_flag_raised_before_the_game_scene_loads_abandons_it_on_its_first_frame) {
    arabic_script::ads_is_destroyed_end_game = true;
    load_game();
    platform.step();
    EXPECT_EQ(scene_name(), menu_scene_names::scene);
}

TEST_F(pause_menu_test, a_pass_probes_in_play_and_a_failed_probe_shows_the_panel_without_pausing) {
    enum class where { on_line, nothing_listening, page_without_marker };
    struct probe_case {
        const char* name;
        where page;
        bool panel;
    };
    const probe_case cases[] = {
        {"on line", where::on_line, false},
        {"nothing listening", where::nothing_listening, true},
        {"a page without the marker", where::page_without_marker, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended with its pass under way and play stopped, so the table is reset
        // for the next game to accept a pass.
        card_state::reset_card_table();
        settle_game();
        if (c.page == where::on_line) online();
        if (c.page == where::nothing_listening) offline();
        if (c.page == where::page_without_marker) wrong_page();
        // The server counts requests across the cases, so the difference is taken. With nothing
        // listening the probe never reaches it, which gives 0 instead of 1.
        const std::size_t before = server.requests();
        press_pass();
        EXPECT_FALSE(PauseMenuBehaviour::check_internet);
        EXPECT_EQ(shown(names::offline_panel), c.panel);
        EXPECT_EQ(platform.eng().time_scale(), 3.0f);
        EXPECT_TRUE(card_state::stop_playing) << "the pass itself went through";
        EXPECT_EQ(server.requests() - before, c.page == where::nothing_listening ? 0u : 1u);
    }
}

// Each dismissal sends a new probe and its answer decides. A reply is not enough: a page without
// the marker keeps the panel up just as no connection does.
TEST_F(pause_menu_test, dismissing_the_off_line_panel_probes_and_hides_it_only_when_on_line) {
    settle_game();
    offline();
    press_pass();
    ASSERT_TRUE(shown(names::offline_panel));
    press(names::offline_dismiss);
    EXPECT_TRUE(shown(names::offline_panel)) << "still off line";
    wrong_page();
    press(names::offline_dismiss);
    EXPECT_TRUE(shown(names::offline_panel)) << "a page without the marker";
    online();
    press(names::offline_dismiss);
    EXPECT_FALSE(shown(names::offline_panel));
}

TEST_F(pause_menu_test, the_store_control_opens_the_store_page_then_logs) {
    settle_game();
    press(names::pause_control);
    // Emptied so that the comparison below sees just what the store press logs; one extra line
    // would fail it.
    platform.log().clear();
    press(names::store);
    EXPECT_EQ(urls.opened(), strings{store_page_url()});
    EXPECT_EQ(platform.log().lines(), strings{"is this working?"});
}

}  // namespace
}  // namespace grumkin
