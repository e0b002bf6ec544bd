/*
 * Runs the menu and the game against a local server that answers the connection probe late, and
 * checks what the player sees and hears until the probe ends. Each test points the probe at a
 * delayed page, switches it to real time, and then lets frames run at window pace until a
 * condition changes. Captions are read from the current scene, and announcements are gathered in a
 * recorder that counts how often a sentence was said. The page's text matters as well as its
 * delay: a page without the marker counts as off line even though it answers with status 200.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/snapshot_keeper.h"
#include "platform/announce.h"
#include "tests/menus/menu_fixture.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

using clock_type = std::chrono::steady_clock;
namespace menu_names = menu_scene_names;

/// A slow network over real loopback HTTP, frames paced as the window paces them (one each 1/60 s
/// of real time): pages that answer after 3 s (a slow link, on line) and after 9 s (past the
/// probe's bound, so off line), and what the player sees and hears meanwhile.
class slow_network : public testing::menu_fixture {
protected:
    recording_announcements said;
    clock_type::time_point next_slot = clock_type::now();
    // One budget for the whole test, counted from the fixture's construction: all paced loops of a
    // test share these 20 s. That leaves room for the page that takes 9 s.
    const clock_type::time_point hang_guard = clock_type::now() + std::chrono::seconds(20);

    void SetUp() override {
        menu_fixture::SetUp();
        server.answer_after("/after-1s", 1000, 200, std::string("<html>") + marker + "</html>");
        server.answer_after("/after-3s", 3000, 200, std::string("<html>") + marker + "</html>");
        server.answer_after("/after-9s", 9000, 200, std::string("<html>") + marker + "</html>");
        server.answer_after("/other-after-1s", 1000, 200, "a page without the text looked for");
    }
    void paced_step() {
        // The slot moves on from the previous slot, not from the present time, so a late frame is
        // made up for by shorter sleeps after it. Set-up counts too: if it took 0.5 s, about 30
        // slots have gone by, and the first 30 or so frames run without sleeping.
        next_slot += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next_slot);
        platform.step();
    }
    /// Paced frames while `going` holds, within the hang guard; the real seconds they took.
    template <class F>
    double paced_while(F going) {
        // The condition is looked at before each frame, so one that is false already runs no
        // frame. The loop also ends quietly when the hang guard runs out, so callers check
        // afterwards that the state they waited for has come.
        const auto from = clock_type::now();
        while (going() && clock_type::now() < hang_guard) paced_step();
        return std::chrono::duration<double>(clock_type::now() - from).count();
    }
    std::string caption(const std::string& name) {
        return platform.current().find(name)->get_component<ArabicText>()->Text;
    }
    int times_said(ui_text_id id) const {
        // Counts from the start of the test or from the last said.clear(); each match adds 1.
        int n = 0;
        for (const auto& e : said.said()) n += e.sentence == arabic_ui_text(id);
        return n;
    }
    static std::string text(ui_text_id id) { return std::string(arabic_ui_text(id)); }
};

TEST_F(slow_network, a_page_that_answers_after_3_s_is_on_line_and_the_start_control_says_it_checks_meanwhile) {
    probe_config().url = server.url("/after-3s");
    answer_in_real_time();
    platform.eng().load_scene(menu_names::scene);
    platform.step();
    ASSERT_TRUE(menu().probing());
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::start)) << "an answer that comes at once makes no flicker";

    // The caption changes somewhere between the first frame and 0.7 s, so a quick answer would
    // come before the player sees any change.
    paced_while([&] { return platform.eng().real_time() < 0.7; });
    ASSERT_TRUE(menu().probing());
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::checking_connection)) << "the player sees why start waits";
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 1) << "and hears it, once";

    platform.tap(menu_names::start);
    platform.step();
    EXPECT_EQ(scene_name(), menu_names::scene) << "start waits for the answer";
    // Past the old bound of 2.5 s the probe still waits: a slow network is not off line.
    paced_while([&] { return menu().probing() && platform.eng().real_time() < 2.8; });
    ASSERT_TRUE(menu().probing());
    EXPECT_FALSE(shown(menu_names::offline_panel));
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::checking_connection));

    // The tap made while the probe ran was kept, so the scene changes without a second press.
    paced_while([&] { return scene_name() == menu_names::scene; });
    EXPECT_EQ(scene_name(), game_scene_names::scene) << "on line: the start pressed meanwhile acts";
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 1);
    // The press joined the probe already under way: one request served both the menu's load and
    // the start.
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(slow_network, a_page_that_answers_after_9_s_is_off_line_once_the_probe_gives_up_and_the_line_goes) {
    probe_config().url = server.url("/after-9s");
    answer_in_real_time();
    platform.eng().load_scene(menu_names::scene);
    platform.step();
    platform.tap(menu_names::start);
    platform.step();
    // Here the press itself brings the caption, with no wait like the one an untouched menu has
    // before it changes.
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::checking_connection)) << "at once after a press";
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 1);

    const double waited = paced_while([&] { return menu().probing(); });
    // Still probing here would mean that the hang guard ended the loop, and then the checks below
    // would say nothing about the probe's bound.
    ASSERT_FALSE(menu().probing()) << "the probe gave up";
    EXPECT_GT(waited, 3.0) << "not at the old bound";
    EXPECT_EQ(scene_name(), menu_names::scene);
    EXPECT_TRUE(shown(menu_names::offline_panel)) << "no answer within the bound: off line";
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::start)) << "the start control reads as before";
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(slow_network, a_kept_game_continued_on_a_slow_network_says_it_on_the_continue_control_too) {
    load_game();
    settle();
    // The game dealt and left here is what makes the menu offer its continue control; without it
    // the rest of the test has nothing to press.
    ASSERT_TRUE(snapshot_keeper::saved_game().has_value());
    probe_config().url = server.url("/after-1s");
    answer_in_real_time();
    platform.eng().load_scene(menu_names::scene);
    platform.step();
    ASSERT_TRUE(shown(menu_names::continue_kept));
    platform.tap(menu_names::continue_kept);
    platform.step();
    EXPECT_EQ(caption(menu_names::continue_kept), text(ui_text_id::checking_connection));
    EXPECT_EQ(caption(menu_names::start), text(ui_text_id::checking_connection));
    // Both captions change, yet the sentence is counted once, so the announcement does not go with
    // each control.
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 1) << "one sentence for both";
    paced_while([&] { return scene_name() == menu_names::scene; });
    EXPECT_EQ(scene_name(), game_scene_names::scene) << "the kept game continued once the answer came";
}

TEST_F(slow_network, a_pass_shows_nothing_while_its_probe_waits_and_the_off_line_panels_ok_says_it_checks) {
    namespace names = game_scene_names;
    start_game_with(2, 3);
    settle();
    // Drops what was said while the game was set up, so the counts below start at the pass.
    said.clear();
    // A pass on a slow network: the computer seats play on, no one waits on the probe, so nothing says it checks.
    probe_config().url = server.url("/other-after-1s");
    answer_in_real_time();
    platform.tap(names::pass_control);
    platform.step();
    ASSERT_TRUE(card_state::stop_playing) << "the pass went through";
    ASSERT_TRUE(pause_menu().probing());
    paced_while([&] { return pause_menu().probing(); });
    ASSERT_TRUE(shown(names::offline_panel)) << "a page without the marker: the panel";
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 0);
    EXPECT_EQ(caption(names::offline_dismiss), text(ui_text_id::offline_dismiss));

    // The OK pressed waits on its probe: it says so, and the panel goes once the device is on line.
    probe_config().url = server.url("/after-1s");
    platform.tap(names::offline_dismiss);
    platform.step();
    EXPECT_EQ(caption(names::offline_dismiss), text(ui_text_id::checking_connection));
    EXPECT_EQ(times_said(ui_text_id::checking_connection), 1);
    EXPECT_TRUE(shown(names::offline_panel));
    paced_while([&] { return pause_menu().probing(); });
    EXPECT_FALSE(shown(names::offline_panel)) << "on line: the panel goes";
    EXPECT_EQ(caption(names::offline_dismiss), text(ui_text_id::offline_dismiss));
}

}  // namespace
}  // namespace grumkin
