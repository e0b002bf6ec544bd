#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/loopback_probe_page.h"
#include "platform/curl/curl_http_client.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/shaper.h"
#include "scenes/process_state.h"
#include "sim/simulator.h"
#include "table/card_state.h"

// The simulator's bound on frames of play: a table that never ends is reported, and only frames of
// play of the game under way count towards it.
namespace grumkin {
namespace {

class stuck_table : public ::testing::Test {
protected:
    curl_http_scope http;
    fribidi_shaper shaper;

    void SetUp() override { install_arabic_shaper(&shaper); }
    void TearDown() override { install_arabic_shaper(nullptr); }

    struct run {
        simulation_result result;
        std::vector<std::string> violations;
        std::vector<std::string> games;  // the game lines
    };
    static run simulate(simulation_options o) {
        o.serve_probe_page = loopback_probe_page::serve;
        // Each run as the game's first run in a fresh process.
        reset_process_state();
        prefs_scope store(std::make_unique<memory_kv_store>());
        run r;
        r.result = run_simulation(
            o, [&](const std::string& line) { r.violations.push_back(line); },
            [&](const std::string& line) {
                if (line.rfind("game ", 0) == 0) r.games.push_back(line);
            });
        return r;
    }
};

TEST_F(stuck_table, a_game_still_going_after_the_limit_is_reported_with_its_table_and_the_run_goes_on) {
    simulation_options o;
    o.games = 2;
    o.seed = 3;
    o.play_frame_limit = 300;  // about 15 s of play: no game ends that soon
    const run r = simulate(o);
    EXPECT_EQ(r.result.games, 2);
    for (const char* game : {"game 1: ", "game 2: "}) {
        const std::string expected = std::string(game) + "no end after 300 frames of play: card 1 ";
        bool found = false;
        for (const auto& v : r.violations) found = found || v.rfind(expected, 0) == 0;
        EXPECT_TRUE(found) << expected;
    }
    EXPECT_GE(r.result.violations, 2);
}

/// Each game's frames of play, its game time and all its frames, as its game line gives them.
struct game_count {
    int seconds = 0;
    unsigned long long frames = 0, of_play = 0;
};
std::vector<game_count> counts(const std::vector<std::string>& lines) {
    std::vector<game_count> out;
    for (const auto& line : lines) {
        const auto at = line.find(" s of game time, ");
        game_count c;
        const auto start = line.rfind(", ", at) + 2;
        EXPECT_EQ(std::sscanf(line.c_str() + start, "%d s of game time, %llu frames (%llu of play)", &c.seconds,
                              &c.frames, &c.of_play),
                  3)
            << line;
        out.push_back(c);
    }
    return out;
}

TEST_F(stuck_table, paused_frames_and_the_frames_of_games_left_or_lost_to_a_kill_do_not_count_as_play) {
    // A frame of play moves the game's clock on by its length at the game's time scale; paused frames and
    // ad panels (time scale 0) do not. So no game can count more frames of play than its own game time
    // holds, give or take the frames in which a pause begins or ends. (Under an ad panel the time scale
    // is 0 too, which the simulator's watch on the ads checks on every frame.)
    struct run_case {
        const char* what;
        std::function<void(simulation_options&)> set;
        std::function<bool(const simulation_result&)> happened;
    };
    const run_case cases[] = {
        {"trips through the pause menu on most frames of play",
         [](simulation_options& o) { o.menu_tour_one_in = 2; },
         [](const simulation_result& r) { return r.tours > 1000; }},
        {"a hand that pauses, restarts and exits",
         [](simulation_options& o) {
             o.seed = 5;
             o.touch_anything = true;
         },
         [](const simulation_result& r) { return r.left_by_touch > 0; }},
        {"kills, some before anything of the game was kept",
         [](simulation_options& o) { o.kill_every = 400; },
         [](const simulation_result& r) { return r.abandoned > 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        simulation_options o;
        o.games = 12;
        o.seed = 2;
        c.set(o);
        const run free_run = simulate(o);
        ASSERT_EQ(free_run.violations, std::vector<std::string>{});
        ASSERT_TRUE(c.happened(free_run.result));
        const double frame_of_play = o.frame_seconds * card_state::game_time_scale;
        unsigned long long longest = 0, most_frames = 0;
        for (const game_count& g : counts(free_run.games)) {
            // The game time is printed in whole seconds; a pause begins or ends in a few frames.
            EXPECT_LE(g.of_play, static_cast<unsigned long long>(std::ceil((g.seconds + 1) / frame_of_play)) + 20);
            longest = std::max(longest, g.of_play);
            most_frames = std::max(most_frames, g.frames);
        }
        // The same games under a limit just above the longest game's play: none is reported stuck.
        o.play_frame_limit = longest;
        const run bounded = simulate(o);
        EXPECT_EQ(bounded.violations, std::vector<std::string>{});
        EXPECT_EQ(bounded.games, free_run.games);
        if (o.menu_tour_one_in == 2) {
            EXPECT_GT(most_frames, longest) << "the pauses took more frames than any game's play";
        }
    }
}

}  // namespace
}  // namespace grumkin
