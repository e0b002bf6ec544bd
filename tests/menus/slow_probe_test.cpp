/*
 * Checks that frames keep running while a probe waits for a page that takes 2 s, and that the
 * answer is taken in the first frame after it arrives. One test presses start in the menu while
 * the probe waits; the other passes in a game and uses the pause menu meanwhile. Both ask
 * online_probe whether the fetch is done just before they step a frame, so they know which frame
 * must act on it. Frames and network share real time, so the frames counted show that nothing
 * blocked.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

namespace names = game_scene_names;
using clock_type = std::chrono::steady_clock;

/// A probe page that answers after 2 s, with frames paced as the window paces them (one each
/// 1/60 s of real time): the network's time is real, so the frames that run meanwhile are too.
class slow_probe : public testing::menu_fixture {
protected:
    // At 60 frames a second, 2 s is about 120 frames. The tests ask for 60, which leaves half as
    // slack for a slow machine.
    static constexpr int answer_ms = 2000;
    clock_type::time_point next_slot = clock_type::now();
    const clock_type::time_point hang_guard = clock_type::now() + std::chrono::seconds(10);

    void SetUp() override {
        menu_fixture::SetUp();
        server.answer_after("/slow-ok", answer_ms, 200, std::string("<html>") + marker + "</html>");
        server.answer_after("/slow-other", answer_ms, 200, "a page without the text looked for");
    }
    void paced_step() {
        // Slots follow each other at a fixed distance, so time lost in one frame is caught up in
        // the next ones.
        next_slot += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next_slot);
        platform.step();
    }
    // Card n is at index n - 1. Comparing two of these lists tells whether at least one card has
    // moved.
    std::vector<vec3> card_positions() {
        std::vector<vec3> out;
        for (int n = 1; n <= card_state::card_count; ++n) out.push_back(card(n).position());
        return out;
    }
};

TEST_F(slow_probe, the_menu_runs_before_its_probe_answers_and_start_acts_once_the_answer_is_in) {
    probe_config().url = server.url("/slow-ok");
    answer_in_real_time();
    platform.eng().load_scene(menu_scene_names::scene);
    platform.step();
    ASSERT_TRUE(menu().probing()) << "the first frame came before the answer";
    EXPECT_FALSE(menu().is_connected_to_internet);
    EXPECT_FALSE(shown(menu_scene_names::offline_panel));

    platform.tap(menu_scene_names::start);
    platform.step();
    EXPECT_EQ(scene_name(), menu_scene_names::scene) << "start waits for the answer";
    EXPECT_FALSE(shown(menu_scene_names::offline_panel));

    int frames = 0;
    bool arrived = false;
    while (!arrived && clock_type::now() < hang_guard) {
        // Asked before the frame, not after it: once this is true, exactly one more frame runs and
        // the loop ends, so that frame alone has to take the answer and change the scene.
        arrived = online_probe::wait_for_fetches(0);
        paced_step();
        ++frames;
        // The answer may also have come between the look and the frame, which then took it.
        if (scene_name() != menu_scene_names::scene) break;
        EXPECT_FALSE(shown(menu_scene_names::offline_panel));
    }
    EXPECT_GE(frames, 60) << "frames ran while the network answered";
    EXPECT_EQ(scene_name(), game_scene_names::scene)
        << "the first frame after the answer took it, and the start pressed meanwhile acted";
}

TEST_F(slow_probe, a_pass_keeps_play_and_the_pause_menu_going_and_the_panel_comes_before_the_next_turn) {
    load_game();
    settle();
    probe_config().url = server.url("/slow-other");
    answer_in_real_time();
    // Seat c plays after seat d, so an unchanged row shows that the panel came before c's turn.
    const std::vector<int> row_c = row("c");
    const std::vector<vec3> before = card_positions();

    platform.tap(names::pass_control);
    platform.step();  // the pass; its probe goes out in this frame
    ASSERT_TRUE(card_state::stop_playing) << "the pass went through";
    ASSERT_TRUE(pause_menu().probing());

    int frames = 0;
    bool glided = false, paused = false;
    while (pause_menu().probing() && clock_type::now() < hang_guard) {
        const bool arrived = online_probe::wait_for_fetches(0);
        paced_step();
        ++frames;
        if (arrived) {
            EXPECT_FALSE(pause_menu().probing()) << "the first frame after the answer takes it";
            break;
        }
        // Asked again after the frame, since the answer may have come after the look above; the
        // panel is then allowed.
        if (pause_menu().probing()) {
            EXPECT_FALSE(shown(names::offline_panel)) << "no panel before the answer";
        }
        glided = glided || card_positions() != before;
        // About a third of a second in, well before the answer. The four frames stepped in here
        // are not added to the count.
        if (frames == 20) {
            // The back key and the pause control work while the probe waits.
            platform.eng().press_back();
            paced_step();
            // Both have to hold: the panel on show and the game's time stopped. Continuing brings
            // the scale back to 3.
            paused = shown(names::pause_panel) && platform.eng().time_scale() == 0.0f;
            platform.tap(names::continue_game);
            paced_step();
            EXPECT_EQ(platform.eng().time_scale(), 3.0f);
            platform.tap(names::pause_control);
            paced_step();
            EXPECT_TRUE(shown(names::pause_panel));
            platform.tap(names::continue_game);
            paced_step();
        }
    }
    // Tells an answer that was taken from a loop that the hang guard ended.
    ASSERT_FALSE(pause_menu().probing());
    EXPECT_GE(frames, 60) << "frames ran while the network answered";
    EXPECT_TRUE(glided) << "seat d's cards glided meanwhile";
    EXPECT_TRUE(paused);
    EXPECT_TRUE(shown(names::offline_panel)) << "a page without the marker: the panel";
    EXPECT_EQ(row("c"), row_c) << "the pass, the probe, the panel, then the next turn";
    EXPECT_EQ(platform.eng().time_scale(), 3.0f) << "the panel does not pause";

    platform.run_for(20.0);
    EXPECT_NE(row("c"), row_c) << "seat c's turn came after the panel";
}

}  // namespace
}  // namespace grumkin
