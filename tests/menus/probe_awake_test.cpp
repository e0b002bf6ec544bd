#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

using clock_type = std::chrono::steady_clock;

/// The window's frame loop sleeps when nothing moves and nothing asks it to stay awake; a probe on
/// its way must keep it turning, or its answer (and the start or the panel it brings) would wait
/// for the next input.
class probe_awake : public testing::menu_fixture {
protected:
    static constexpr int answer_ms = 500;

    void SetUp() override {
        menu_fixture::SetUp();
        server.answer_after("/slow-ok", answer_ms, 200, std::string("<html>") + marker + "</html>");
        probe_config().url = server.url("/slow-ok");
    }
    bool awake() { return platform.eng().keep_awake_requested(); }
};

TEST_F(probe_awake, each_menu_keeps_the_loop_awake_while_its_probe_is_on_its_way_and_lets_it_sleep_after) {
    struct probe_case {
        const char* what;
        std::function<void()> prepare, send;  // `send` runs the frame in which the probe goes out
        std::function<bool()> probing;
    };
    const probe_case cases[] = {
        {"the main menu's probe at its start", [] {},
         [&] {
             platform.eng().load_scene(menu_scene_names::scene);
             platform.step();
         },
         [&] { return menu().probing(); }},
        {"the pause menu's probe after a pass",
         [&] {
             load_game();
             settle();
         },
         [&] {
             platform.tap(game_scene_names::pass_control);
             platform.step();
         },
         [&] { return pause_menu().probing(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();  // the network answering between frames, as the fixture starts
        answer_in_real_time();
        c.send();
        ASSERT_TRUE(c.probing()) << "the probe went out and has no answer yet";

        const auto guard = clock_type::now() + std::chrono::seconds(10);
        int frames = 0;
        while (c.probing() && clock_type::now() < guard) {
            EXPECT_TRUE(awake()) << "frame " << frames << ": the probe is on its way";
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            platform.step();
            ++frames;
        }
        ASSERT_FALSE(c.probing()) << "the answer came";
        EXPECT_GE(frames, 5) << "frames ran while the network answered";
        for (int i = 0; i < 3; ++i) {
            platform.step();
            EXPECT_FALSE(awake()) << "frame " << i << " after the one that took the answer";
        }
        answer_between_frames();
    }
}

}  // namespace
}  // namespace grumkin
