/*
 * Checks that a game cut off at any moment comes back with the table it had kept. One test
 * compares a snapshot with live cards in process, two let the binary kill and restart its own
 * games and parse the figures it prints, and the last one kills a real process and starts it again
 * on the same data directory. There the table found after one kill is what the next start must
 * announce, so the rounds form a chain and have to run in order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "sim/restart_check.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/game_fixture.h"
#include "tests/support/kept_table.h"
#include "tests/support/run_binary.h"

namespace grumkin {
namespace {

using testing::last_line;
using testing::read_file;
using testing::temp_dir;

// The exit status goes out through `status`, overwriting what the caller put there, which leaves
// the return value free for the output.
std::string run_to_end(const std::string& args, int& status) {
    const testing::run_result r = testing::run_binary(args);
    status = r.status;
    return r.out;
}

/// The restart's comparison on a quiet table of a game in the scene, against the table taken from it
/// with one thing changed: it names the first thing a restart would have got wrong.
class restored_table : public testing::game_fixture {};

TEST_F(restored_table, the_comparison_names_what_differs_from_the_kept_table) {
    start_game_with(2, 3);
    finish_deal();
    touch(14);
    settle();
    std::vector<game_object*> cards;
    // Cards go in by rising number, so card n sits at index n - 1 of the snapshot.
    for (int n = 1; n <= card_state::card_count; ++n) cards.push_back(&card(n));
    const table_snapshot now = table_snapshot::take(cards);
    // The untouched snapshot has to match first; otherwise a difference reported below could have
    // been there before the change.
    ASSERT_EQ(restart_check::restored_difference(now), "");
    struct change_case {
        const char* what;
        void (*change)(table_snapshot&);
        const char* said;
    };
    // Indexes run one behind card numbers: card_owner[4] is reported as card 5. The owner case
    // picks "c" when the owner is "b" and "b" for anybody else, so the value changes whatever the
    // deal gave.
    const change_case cases[] = {
        {"an owner", [](table_snapshot& t) { t.card_owner[4] = t.card_owner[4] == "b" ? "c" : "b"; }, "card 5 restored to "},
        {"a slot", [](table_snapshot& t) { t.card_location[8] += 1; }, "card 9 restored to "},
        {"a face", [](table_snapshot& t) { t.face_up[20] = !t.face_up[20]; }, "card 21 restored with its face "},
        {"the selection", [](table_snapshot& t) { t.pairing_a_value += 1; }, "the selection differs from the kept one"},
        {"the turn", [](table_snapshot& t) { t.pass_clicked += 1; }, "the turn fields differ from the kept ones"},
        {"the pair counter", [](table_snapshot& t) { t.pairing_count_process_1_24 += 1; }, "the pair counter differs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case: only the first difference is reported, so an owner change
        // left over from the first case would hide the later ones.
        table_snapshot kept = now;
        c.change(kept);
        // rfind with position 0 matches only at the very start, which makes this a prefix test;
        // the end of the message may vary.
        EXPECT_EQ(restart_check::restored_difference(kept).rfind(c.said, 0), 0u) << restart_check::restored_difference(kept);
    }
    // Here the snapshot stays right and the live card moves off its place. It comes last because
    // it alters the table that the cases above compare against.
    card(30).set_position(vec3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(restart_check::restored_difference(now), "card 30 is not on the point of its slot");
}

TEST(kill_every, killed_games_come_back_from_the_store_with_their_table_and_every_game_still_ends_once) {
    int status = -1;
    const std::string games = std::to_string(testing::games_to_play(30));
    const std::string out = run_to_end("--simulate " + games + " --seed 2 --kill-every 300", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(last_line(out).rfind(games + " games, 0 violations, ", 0), 0u) << out;
    int kills = 0, continued = 0, abandoned = 0;
    const auto at = out.find(" kills, ");
    ASSERT_NE(at, std::string::npos) << out;
    // The search lands in the middle of the kills line, so step back to its start, where the first
    // number stands. If no newline comes before it, npos + 1 wraps to 0, the start of the output.
    const auto line = out.rfind('\n', at) + 1;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "%d kills, %d restarts continued the kept game, %d games", &kills,
                          &continued, &abandoned),
              3)
        << out;
    // The comparison is strict, so a run without a single kill fails too: 0 is not greater than 0.
    EXPECT_GT(continued, kills / 2) << "most kills land in a game that has a kept table";
    EXPECT_LE(continued + abandoned, kills);
}

TEST(kill_every, kills_under_the_house_ads_lose_their_panels_and_events_and_break_nothing) {
    int status = -1;
    const int games = testing::games_to_play(40);
    const std::string out = run_to_end("--simulate " + std::to_string(games) + " --seed 5 --ads house --kill-every 400", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(last_line(out).rfind(std::to_string(games) + " games, 0 violations, ", 0), 0u) << out;
    int kills = 0, panels = 0;
    const auto kills_at = out.find(" kills, ");
    const auto ads_at = out.find("ads: house; ");
    ASSERT_NE(kills_at, std::string::npos) << out;
    ASSERT_NE(ads_at, std::string::npos) << out;
    // The kill count stands before the text searched for, so the scan goes back to the line start;
    // the panel count comes after its text and is scanned from there.
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind('\n', kills_at) + 1, "%d kills", &kills), 1) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + ads_at, "ads: house; %d panels closed", &panels), 1) << out;
    // The bounds scale with the number of games: 40 games need more than 30 kills, 20 games more
    // than 15. Multiplying before dividing matters, as 20 / 40 alone would be 0 in integers.
    EXPECT_GT(kills, 30 * games / 40) << out;
    EXPECT_GT(panels, 10 * games / 40) << "the ads came between the kills";
}

/// The game binary on `dir`, its output in `out_file`, killed with SIGKILL by the caller.
pid_t spawn(const std::string& dir, int seed, const std::string& out_file) {
    // The game count is set high so that the run is still playing when the kill comes.
    return testing::spawn_binary(
        {"--data-dir", dir, "--simulate", "100000", "--seed", std::to_string(seed), "--verbose"},
        testing::run_options().with_out_file(out_file));
}

/// The second line of the output: what the run started from.
std::string start_line(const std::string& out) {
    // The second line counts only once its own newline is there, so output caught half written
    // gives an empty string, the same as no second line at all.
    const auto first = out.find('\n');
    if (first == std::string::npos) return {};
    const auto second = out.find('\n', first + 1);
    return second == std::string::npos ? std::string() : out.substr(first + 1, second - first - 1);
}

TEST(sigkill, each_restart_of_the_killed_game_continues_with_the_table_of_the_last_snapshot) {
    temp_dir dir;
    // A fixed seed gives the same list of delays on every run, though the point a game has reached
    // after each delay still depends on the machine.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delay_ms(5, 400);
    std::string expected;  // the kept table the next run has to continue, empty for a new game
    int continued = 0;
    constexpr int rounds = 25;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // A file of its own, so a run that has not yet opened it is never read as the last one.
        const std::string out_file = dir / ("out-" + std::to_string(round) + ".txt");
        // The data directory is shared by all rounds while the seed changes, so a matching table
        // has to come from the store and not from replaying the same seed.
        const pid_t pid = spawn(dir / "data", round, out_file);
        ASSERT_GT(pid, 0);
        // Wait until the run has said what it started from, then kill it at a random moment after.
        const auto has_started = [](const std::string& out) { return !start_line(out).empty(); };
        ASSERT_TRUE(testing::kill_once_started(pid, out_file, has_started,
                                               std::chrono::milliseconds(delay_ms(random)), std::chrono::seconds(30)));

        const std::string out = read_file(out_file);
        ASSERT_EQ(out.rfind("seed ", 0), 0u) << out;
        const std::string started = start_line(out);
        // `expected` still holds what the previous round left behind; it is empty in round 0,
        // which therefore has to start a new game.
        if (expected.empty()) {
            EXPECT_EQ(started.rfind("continued", 0), std::string::npos) << "nothing was kept: a new game";
        } else {
            ++continued;
            EXPECT_EQ(started, "continued a kept game: " + expected);
        }
        EXPECT_EQ(out.find("violation"), std::string::npos) << out;

        // Read only after the process is gone and its output is checked, since this replaces the
        // value the checks above rely on.
        expected = testing::table_left_by_a_kill(dir / "data");
    }
    // 25 / 2 is 12, out of 24 rounds at most, because the first one has nothing to continue.
    EXPECT_GE(continued, rounds / 2) << "most kills land in a game that has a kept table";
}

}  // namespace
}  // namespace grumkin
