#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "platform/headless/loopback_http_server.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/kept_table.h"
#include "tests/support/run_binary.h"

namespace grumkin {
namespace {

using testing::read_file;
using testing::temp_dir;

constexpr const char* continued_prefix = "autoplay: continued a kept game: ";
constexpr const char* dealt_line = "autoplay: the deal";

/// The game binary at its window, headless, played by the autoplay bot on `dir`; output in `out_file`.
pid_t spawn_autoplay(const std::string& dir, const std::string& probe_url, int seed, const std::string& out_file) {
    return testing::spawn_binary({"--headless", "--autoplay", "--games", "100000", "--seed", std::to_string(seed),
                                  "--data-dir", dir, "--probe-url", probe_url, "--probe-marker", "all-good"},
                                 testing::run_options().with_out_file(out_file));
}

/// The line that tells what the run started its first game from, or empty while it has not said.
std::string first_game_line(const std::string& out) {
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        if (end == std::string::npos) return {};  // a line still being written
        const std::string line = out.substr(at, end - at);
        if (line == dealt_line || line.rfind(continued_prefix, 0) == 0) return line;
        at = end + 1;
    }
    return {};
}

TEST(autoplay_sigkill, each_restart_of_the_game_killed_at_its_window_continues_with_the_table_of_the_last_snapshot) {
    temp_dir dir;
    loopback_http_server probe;
    probe.answer("/ok", 200, "all-good here");
    std::mt19937 random(1223);
    std::uniform_int_distribution<int> delay_ms(0, 700);
    std::string expected;  // the kept table the next run has to continue, empty for a new game
    int continued = 0;
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string out_file = dir / ("out-" + std::to_string(round) + ".txt");
        const pid_t pid = spawn_autoplay(dir / "data", probe.url("/ok"), round, out_file);
        ASSERT_GT(pid, 0);
        // Wait until the first game is on the table, then kill at a random moment of its play.
        const auto started = [](const std::string& out) { return !first_game_line(out).empty(); };
        ASSERT_TRUE(testing::kill_once_started(pid, out_file, started, std::chrono::milliseconds(delay_ms(random)),
                                               std::chrono::seconds(60)));

        const std::string out = read_file(out_file);
        const std::string first = first_game_line(out);
        if (expected.empty()) {
            EXPECT_EQ(first, dealt_line) << out;
        } else {
            ++continued;
            EXPECT_EQ(first, continued_prefix + expected) << out;
        }
        EXPECT_EQ(out.find("autoplay stopped"), std::string::npos) << out;

        expected = testing::table_left_by_a_kill(dir / "data");
    }
    EXPECT_GE(continued, rounds / 2) << "most kills land in a game that has a kept table";
}

}  // namespace
}  // namespace grumkin
