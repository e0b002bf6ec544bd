#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/table_snapshot.h"
#include "platform/headless/headless_platform.h"
#include "platform/snapshot_store.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

using testing::read_file;
using testing::temp_dir;

std::string last_line(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return out.substr(from, end - from + 1);
}

std::string run_to_end(const std::string& args, int& status) {
    FILE* p = popen((std::string(GRUMKIN_BINARY) + " " + args + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int s = pclose(p);
    status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

TEST(kill_every, killed_games_come_back_from_the_store_with_their_table_and_every_game_still_ends_once) {
    int status = -1;
    const std::string out = run_to_end("--simulate 30 --seed 2 --kill-every 300", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(last_line(out).rfind("30 games, 0 violations, ", 0), 0u) << out;
    int kills = 0, continued = 0, abandoned = 0;
    const auto at = out.find(" kills, ");
    ASSERT_NE(at, std::string::npos) << out;
    const auto line = out.rfind('\n', at) + 1;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "%d kills, %d restarts continued the kept game, %d games", &kills,
                          &continued, &abandoned),
              3)
        << out;
    EXPECT_GT(continued, kills / 2) << "most kills land in a game that has a kept table";
    EXPECT_LE(continued + abandoned, kills);
}

TEST(kill_every, kills_under_the_house_ads_lose_their_panels_and_events_and_break_nothing) {
    int status = -1;
    const std::string out = run_to_end("--simulate 40 --seed 5 --ads house --kill-every 400", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(last_line(out).rfind("40 games, 0 violations, ", 0), 0u) << out;
    int kills = 0, panels = 0;
    const auto kills_at = out.find(" kills, ");
    const auto ads_at = out.find("ads: house; ");
    ASSERT_NE(kills_at, std::string::npos) << out;
    ASSERT_NE(ads_at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind('\n', kills_at) + 1, "%d kills", &kills), 1) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + ads_at, "ads: house; %d panels closed", &panels), 1) << out;
    EXPECT_GT(kills, 30) << out;
    EXPECT_GT(panels, 10) << "the ads came between the kills";
}

/// The game binary on `dir`, its output in `out_file`, killed with SIGKILL by the caller.
pid_t spawn(const std::string& dir, int seed, const std::string& out_file) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    const std::string seed_text = std::to_string(seed);
    execl(GRUMKIN_BINARY, GRUMKIN_BINARY, "--data-dir", dir.c_str(), "--simulate", "100000", "--seed", seed_text.c_str(),
          "--verbose", static_cast<char*>(nullptr));
    _exit(127);
}

/// The table the store in `dir` keeps, on one line as the game prints it; empty when none is kept.
std::string kept_line(const std::string& dir, std::string& why) {
    headless_platform platform;  // the store's log lines go to the platform's log
    auto store = open_store_in(dir);
    auto* snapshots = dynamic_cast<snapshot_store*>(store.get());
    if (!snapshots) {
        why = "the store keeps no game";
        return {};
    }
    const auto stored = snapshots->load_snapshot();
    if (!stored) return {};
    if (!table_snapshot::decode(*stored, why)) return {};
    std::string line = stored->body;
    for (char& c : line)
        if (c == '\n') c = ';';
    return line;
}

/// The second line of the output: what the run started from.
std::string start_line(const std::string& out) {
    const auto first = out.find('\n');
    if (first == std::string::npos) return {};
    const auto second = out.find('\n', first + 1);
    return second == std::string::npos ? std::string() : out.substr(first + 1, second - first - 1);
}

TEST(sigkill, each_restart_of_the_killed_game_continues_with_the_table_of_the_last_snapshot) {
    temp_dir dir;
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delay_ms(5, 400);
    std::string expected;  // the kept table the next run has to continue, empty for a new game
    int continued = 0;
    constexpr int rounds = 25;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A file of its own, so a run that has not yet opened it is never read as the last one.
        const std::string out_file = dir / ("out-" + std::to_string(round) + ".txt");
        const pid_t pid = spawn(dir / "data", round, out_file);
        ASSERT_GT(pid, 0);
        // Wait until the run has said what it started from, then kill it at a random moment after.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (start_line(read_file(out_file)).empty() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << read_file(out_file);

        const std::string out = read_file(out_file);
        ASSERT_EQ(out.rfind("seed ", 0), 0u) << out;
        const std::string started = start_line(out);
        if (expected.empty()) {
            EXPECT_EQ(started.rfind("continued", 0), std::string::npos) << "nothing was kept: a new game";
        } else {
            ++continued;
            EXPECT_EQ(started, "continued a kept game: " + expected);
        }
        EXPECT_EQ(out.find("violation"), std::string::npos) << out;

        std::string why;
        expected = kept_line(dir / "data", why);
        EXPECT_EQ(why, "") << "the kill left a kept game that is refused";
    }
    EXPECT_GE(continued, rounds / 2) << "most kills land in a game that has a kept table";
}

}  // namespace
}  // namespace grumkin
