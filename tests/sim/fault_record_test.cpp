#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loopback_probe_page.h"
#include "platform/curl/curl_http_client.h"
#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/game_record.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/recorded_ads.h"
#include "platform/recorded_store.h"
#include "platform/shaper.h"
#include "scenes/game_scene.h"
#include "scenes/process_state.h"
#include "scenes/record_state.h"
#include "sim/replay.h"
#include "sim/simulator.h"
#include "tests/platform/store_temp_dir.h"

// A fault the simulator finds names a record, written for it, that plays the game to the fault again.
namespace grumkin {
namespace {

TEST(fault_record, a_violation_names_a_record_that_replays_the_game_to_the_same_table) {
    curl_http_scope http;
    fribidi_shaper shaper;
    install_arabic_shaper(&shaper);
    reset_process_state();
    const testing::temp_dir dir;
    recorded_ads ads(ads_provider_none());
    set_ads_provider(&ads);
    std::vector<std::string> violations;
    std::string table_at_fault;
    {
        prefs_scope store(std::make_unique<recorded_store>(std::make_unique<memory_kv_store>()));
        game_record::recorder::settings s;
        s.build = "grumkin test";
        s.keep = 0;
        s.game_scene = game_scene_names::scene;  // no directory: kept in memory until a fault names it
        game_record::recorder rec(s, record_state::hooks());
        game_record::recorder::active = &rec;
        engine::get().set_frame_watcher(&rec);
        simulation_options o;
        o.games = 1;
        o.seed = 12;
        o.play_frame_limit = 400;  // a game cannot end that soon: the bound is the fault
        o.serve_probe_page = loopback_probe_page::serve;
        o.recorder = &rec;
        o.violation_records = dir.path();
        run_simulation(o, [&](const std::string& line) {
            violations.push_back(line);
            if (table_at_fault.empty()) table_at_fault = record_state::table_line();
        });
        engine::get().set_frame_watcher(nullptr);
        game_record::recorder::active = nullptr;
    }
    set_ads_provider(nullptr);
    ASSERT_FALSE(violations.empty());  // the bound, then the loss the game never reached
    const std::string file = dir.path() + "/fault-game-1.txt";
    EXPECT_NE(violations[0].find("no end after 400 frames of play"), std::string::npos) << violations[0];
    EXPECT_NE(violations[0].find(" (record: " + file + ")"), std::string::npos) << violations[0];

    std::string error;
    const auto r = game_record::read(testing::read_file(file), error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(replay_start_error(*r), "");
    const replay_report rep = replay_record(*r);
    EXPECT_EQ(rep.difference, "");
    // The game was left for the next at the fault, and the replay leaves it as it stood.
    EXPECT_EQ(rep.final_table, table_at_fault);
    install_arabic_shaper(nullptr);
}

}  // namespace
}  // namespace grumkin
