#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/loopback_http_server.h"
#include "platform/sqlite/store_files.h"
#include "results/loss_record.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"

namespace {

using grumkin::testing::run_binary;
using grumkin::testing::run_result;

using grumkin::testing::probe_page;

TEST(autoplay, two_games_through_the_screen_end_with_the_result_panel_and_two_losses_stored) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r = run_binary("--headless --autoplay --games 2 --seed 5 --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: game 1 ended, loser "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("autoplay: game 2 ended, loser "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result panel shown"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("autoplay: 2 of 2 games ended"), std::string::npos) << r.out;
    auto store = grumkin::open_store_in(dir.path());
    int losses = 0;
    for (const char* key : grumkin::loss_record::lost) losses += store->get(key);
    EXPECT_EQ(losses, 2);
    EXPECT_GE(page.server.requests(), 2u) << "the menu and the passes probed the loopback page";
}

TEST(autoplay, screenshots_are_pngs_of_the_window_at_its_size) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const std::string shots = dir.path() + "/shots";
    const run_result r = run_binary("--headless --autoplay --size 800x480 --seed 2 --screenshots " + shots +
                                    " --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* name : {"menu", "menu_options", "menu_howtoplay", "menu_highscore", "menu_about", "deal", "pair",
                             "computer_turn", "pause", "pause_options", "pause_howtoplay", "result"}) {
        const std::string path = shots + "/" + name + ".png";
        std::ifstream f(path, std::ios::binary);
        ASSERT_TRUE(f) << path << "\n" << r.out;
        unsigned char head[24] = {};
        f.read(reinterpret_cast<char*>(head), sizeof head);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG") << path;
        const auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
        EXPECT_EQ(be32(16), 800) << path;
        EXPECT_EQ(be32(20), 480) << path;
    }
}

TEST(command_line, help_version_and_bad_flags) {
    const run_result help = run_binary("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--autoplay", "--games", "--screenshots", "--quit-after-frames", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    const run_result version = run_binary("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("grumkin ", 0), 0u) << version.out;

    const char* bad[] = {"--size", "--size 10x10", "--size 800", "--size 800xlarge", "--games 0", "--games x",
                         "--quit-after-frames 0", "--quit-after-frames -3", "--screenshots", "--games 2",
                         "--screenshots /tmp/x", "--headless --bogus"};
    for (const char* args : bad) {
        const run_result r = run_binary(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_EQ(r.out.rfind("grumkin: ", 0), 0u) << args << ": " << r.out;
    }
}

TEST(command_line, headless_without_autoplay_runs_the_menu_until_told_to_stop) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r = run_binary("--headless --quit-after-frames 3 --stats --data-dir " + dir.path() + page.flags());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("first menu frame"), std::string::npos) << r.out;
}

}  // namespace
