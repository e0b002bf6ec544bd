/*
 * Runs the game binary's simulator into a temporary data directory, then opens the store left
 * there and checks the kept history against the per-seat losses on the run's last line. The first
 * test goes on to load the menu over the same store and compares the statistics text with one
 * built from the summary. The second does it for a run broken by kills. Both assert the exit
 * status and the last line first, so a failed run ends the test with its output.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "game/play_history.h"
#include "platform/sqlite/store_files.h"
#include "tests/menus/menu_fixture.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"
#include "text/arabic_text.h"

// The statistics against whole simulated games: what the panel says is what the games did.
namespace grumkin {
namespace {

using testing::last_line;
using testing::run_binary;

/// The simulator's own count of the games each seat lost, from its last line.
std::array<int, 4> lost_by_seat(const std::string& out) {
    // A line that does not match leaves -1, which no count of losses can equal, so the comparison
    // fails instead of passing on zeros.
    std::array<int, 4> n{-1, -1, -1, -1};
    const std::string line = last_line(out);
    const auto at = line.find(" violations, ");
    // The marker is 13 characters long, so the scan starts at the first number: "0 violations,
    // 60/50/45/45 lost by a/b/c/d" gives {60, 50, 45, 45}.
    if (at != std::string::npos)
        std::sscanf(line.c_str() + at + 13, "%d/%d/%d/%d lost by a/b/c/d", &n[0], &n[1], &n[2], &n[3]);
    return n;
}

class statistics_of_simulated_games : public testing::menu_fixture {};

TEST_F(statistics_of_simulated_games, the_panels_numbers_are_the_simulators_per_seat_losses_over_200_games) {
    testing::temp_dir dir;
    const int games = testing::games_to_play(200);
    const auto n = [](int v) { return std::to_string(v); };
    const testing::run_result r = run_binary("--simulate " + n(games) + " --seed 11 --data-dir " + dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(last_line(r.out).rfind(n(games) + " games, 0 violations, ", 0), 0u) << r.out;
    const std::array<int, 4> lost = lost_by_seat(r.out);

    prefs_scope store(open_store_in(dir.path()));
    const play_history::summary s = play_history::summarize(prefs().load_history());
    EXPECT_EQ(s.played, games);
    EXPECT_EQ(s.lost_by_seat, lost);
    // Seat "a", index 0, is the player: games lost by another seat count as safe.
    EXPECT_EQ(s.lost, lost[0]);
    EXPECT_EQ(s.safe, games - lost[0]);
    EXPECT_LE(s.current_safe_streak, s.longest_safe_streak);
    // The streak is expected of the full 200 games only; a shorter run need not hold one.
    if (games == 200) {
        EXPECT_GT(s.longest_safe_streak, 2) << "in 200 games the player is safe three times in a row somewhere";
    }

    load_menu();
    press(menu_scene_names::high_score);
    press(menu_scene_names::high_score_page);
    const std::string lines =
        platform.current().find(menu_scene_names::statistics_lines)->get_component<ArabicText>()->Text;
    // The text names the seats in the order a, b, c, d: you, your right, opposite, your left.
    const std::string expected = "الألعاب: " + n(games) + "\nخسرت منها: " + n(lost[0]) + "\nنجوت في " + n(s.safe_percent()) +
                                 "٪ منها\nنجاة متتالية: الآن " + n(s.current_safe_streak) + "، والأطول " +
                                 n(s.longest_safe_streak) + "\nالخسارات: أنت " + n(lost[0]) + "، ومن على يمينك " +
                                 n(lost[1]) + "\nوالمقابل " + n(lost[2]) + "، ومن على يسارك " + n(lost[3]);
    EXPECT_EQ(lines, expected);
    // Adding half the divisor rounds halves up: 61 lost of 200 gives (13900 + 100) / 200 = 70 for
    // 69.5%.
    EXPECT_EQ(s.safe_percent(), (100 * (games - lost[0]) + games / 2) / games) << "rounded to the nearest whole";
    EXPECT_FALSE(shown(menu_scene_names::statistics_not_kept)) << "a store file keeps them";
}

TEST(statistics_through_kills, games_killed_and_continued_are_kept_once_each_in_one_run) {
    testing::temp_dir dir;
    const int games = testing::games_to_play(30);
    const std::string n = std::to_string(games);
    const testing::run_result r = run_binary("--simulate " + n + " --seed 2 --kill-every 300 --data-dir " + dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    // The simulator checks the history it added against its own per-seat count: a violation otherwise.
    ASSERT_EQ(last_line(r.out).rfind(n + " games, 0 violations, ", 0), 0u) << r.out;
    auto store = open_store_in(dir.path());
    const auto history = store->load_history();
    // A game dropped by a kill, or kept again after it, would change this size.
    ASSERT_EQ(history.size(), static_cast<std::size_t>(games));
    for (const played_game& g : history) EXPECT_EQ(g.run, 1) << "a kill ends no run";
    EXPECT_EQ(play_history::summarize(history).lost_by_seat, lost_by_seat(r.out));
}

}  // namespace
}  // namespace grumkin
