/*
 * Runs the game binary as a separate process and judges it from outside, by its exit status, its
 * printed text and the files it leaves. One group plays simulated games and reads the summary on
 * the last line; the other starts the headless game, which needs a probe page to answer before it
 * deals. Tests on stored data give the binary a temporary directory and look into it once the run
 * is over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless/loopback_http_server.h"
#include "platform/sqlite/store_files.h"
#include "game/loss_record.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"

namespace {

using grumkin::testing::last_line;
using grumkin::testing::probe_page;
using grumkin::testing::run_binary;
using grumkin::testing::run_options;
using grumkin::testing::run_result;

TEST(simulate, whole_games_play_headless_with_no_broken_invariant) {
    const int games = grumkin::testing::games_to_play(40);
    const run_result r = run_binary("--simulate " + std::to_string(games) + " --seed 11");
    EXPECT_EQ(r.status, 0) << r.out;
    const std::string line = last_line(r.out);
    EXPECT_EQ(line.rfind(std::to_string(games) + " games, 0 violations, ", 0), 0u) << line;
    int a = 0, b = 0, c = 0, d = 0;
    // The scan starts at the lead-in to the figures and must fill all four, so a changed summary
    // format fails here instead of leaving zeros to be added up.
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" violations, "), " violations, %d/%d/%d/%d lost by a/b/c/d", &a, &b, &c, &d), 4)
        << line;
    // Every game has one loser, so the four counts add up to the games played: 40 games might give
    // 11/9/12/8. A loss missed or counted twice breaks the sum.
    EXPECT_EQ(a + b + c + d, games);
}

// A clean summary would also come from a hand that hardly touched a thing, so the output has to
// name each kind of touch as well.
TEST(simulate, a_hand_that_touches_anything_breaks_no_rule_and_every_game_ends) {
    const run_result r = run_binary("--simulate 25 --seed 4 --touch-anything");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(last_line(r.out).rfind("25 games, 0 violations, ", 0), 0u) << r.out;
    // It did touch everything: cards of every row, the selection, discarded cards, controls (the
    // reduced-motion toggle among them) and the back key; during the deal and under the dim of a panel.
    for (const char* kind : {"card of row a:", "card of row b:", "card of row c:", "card of row d:", "card selected:",
                             "card destroy:", "control pass:", "control pause:", "control toggle_motion:", "control hint:", "back key:",
                             "twice in one frame:", "right after a pass:", "during a glide:", "during the deal:",
                             "under a dimming panel:", "with a card selected:"})
        EXPECT_NE(r.out.find(kind), std::string::npos) << kind << "\n" << r.out;
}

TEST(simulate, a_player_who_does_only_what_the_hint_lights_then_passes_ends_every_game) {
    const run_result r = run_binary("--simulate 10 --seed 8 --hint-bot");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(last_line(r.out).rfind("10 games, 0 violations, ", 0), 0u) << r.out;
    long long presses = 0;
    const auto at = r.out.find("hint-bot: seat a played by the hint alone, ");
    ASSERT_NE(at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, "hint-bot: seat a played by the hint alone, %lld presses", &presses), 1);
    // Ten games need more than 50 presses, over five a game on average, so a seat that mostly sat
    // idle would not pass.
    EXPECT_GT(presses, 10 * 5) << "every move of every game was asked of the hint";
}

TEST(simulate, the_same_seed_plays_the_same_games) {
    const run_result one = run_binary("--simulate 5 --seed 3 --verbose");
    const run_result two = run_binary("--simulate 5 --seed 3 --verbose");
    ASSERT_EQ(one.status, 0);
    // Everything before the run's summary, which ends with the wall clock's figures.
    auto games = [](const std::string& out) { return out.substr(0, out.find(" frames, peak resident memory")); };
    // The cut falls right before the marker words, so whatever is printed ahead of them on the
    // same line is compared too.
    EXPECT_EQ(games(one.out), games(two.out));
    // Two outputs that both stopped early could still be equal; the line for the fifth game shows
    // that the run got to its end.
    EXPECT_NE(one.out.find("game 5: loser "), std::string::npos) << one.out;
}

TEST(simulate, bad_flags_are_refused_with_a_clear_error) {
    // The list mixes missing values, values out of range, text in place of numbers, an unknown
    // flag and a wrong URL scheme. Some entries, such as --kill-every 5 and --touch-anything, are
    // accepted elsewhere and refused here because --simulate is absent.
    const char* bad[] = {"--simulate", "--simulate 0", "--simulate x", "--simulate 5 --seed -1", "--frobnicate",
                         "--seed 4", "--store-url", "--store-url ftp://example.com/", "--kill-every 5",
                         "--simulate 5 --kill-every 0", "--simulate 5 --kill-every x", "--simulate 5 --kill-every",
                         "--touch-anything"};
    for (const char* args : bad) {
        const run_result r = run_binary(args);
        // Status 2 stands for a refused command line and differs from the 1 that a failed probe
        // gives.
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out.rfind("grumkin: ", 0), 0u) << args << ": " << r.out;
    }
}

int stored_losses(const std::string& dir) {
    // Opened anew on each call, so the sum reflects what the last run left on disk.
    auto store = grumkin::open_store_in(dir);
    int sum = 0;
    for (const char* key : grumkin::loss_record::lost) sum += store->get(key);
    return sum;
}

TEST(simulate, the_loss_record_grows_across_two_runs_of_the_binary_on_one_data_directory) {
    grumkin::testing::temp_dir dir;
    const run_result first = run_binary("--data-dir " + dir.path() + " --simulate 3 --seed 5");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(stored_losses(dir.path()), 3);
    EXPECT_EQ(grumkin::open_store_in(dir.path())->get(grumkin::loss_record::savegame), 1) << "a run is in progress";
    const run_result second = run_binary("--data-dir " + dir.path() + " --simulate 2 --seed 6");
    ASSERT_EQ(second.status, 0) << second.out;
    // 3 losses from the first run and 2 from the second; a store cleared at start would give 2.
    EXPECT_EQ(stored_losses(dir.path()), 5) << "the run goes on: counters are kept, not cleared";
}

TEST(simulate, without_a_data_directory_the_players_record_is_left_alone) {
    grumkin::testing::temp_dir home;
    // Both variables point into a fresh directory, so a grumkin folder found there can only come
    // from this run.
    const run_result r = run_binary("--simulate 2 --seed 1", run_options().with_env({"HOME=" + home.path(),
                                                                                      "XDG_DATA_HOME=" + home.path() + "/xdg"}));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/xdg/grumkin"));
}

TEST(headless_game, keeps_its_store_in_the_xdg_data_directory) {
    grumkin::testing::temp_dir home;
    const probe_page page;
    // `page` lives until the test ends, so it outlasts the run that is given its flags.
    const run_result r = run_binary("--headless --quit-after-frames 5" + page.flags(),
                                    run_options().with_env({"XDG_DATA_HOME=" + home.path()}));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/grumkin/grumkin.db")) << r.out;
}

TEST(headless_game, autoplay_prints_the_deal_of_all_four_rows) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r =
        run_binary("--headless --autoplay --quit-after-frames 400 --data-dir " + dir.path() + page.flags());
    EXPECT_EQ(r.status, 0) << r.out;
    int cards = 0;
    // The comparison yields 0 or 1, so this counts opening brackets, one for each card printed.
    // Any other bracket in the output would upset the exact total below.
    for (char ch : r.out) cards += ch == '[';
    EXPECT_EQ(cards, 49) << r.out;
    // The newline in front ties each label to the start of a line, so the same letters inside
    // other text do not count.
    for (const char* row : {"\na:", "\nb:", "\nc:", "\nd:"}) EXPECT_NE(r.out.find(row), std::string::npos) << row;
}

TEST(headless_game, starts_no_game_when_the_probe_fails) {
    grumkin::testing::temp_dir dir;
    grumkin::refused_port nothing;
    // No frame limit is given, so the run has to end by itself once the probe fails.
    const run_result r =
        run_binary("--headless --autoplay --data-dir " + dir.path() + " --probe-url " + nothing.url("/"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the on-line probe did not pass"), std::string::npos) << r.out;
    // The deal prints its cards in brackets, so output without any bracket means that no cards
    // were dealt.
    EXPECT_EQ(r.out.find('['), std::string::npos) << "no deal printed: " << r.out;
}

}  // namespace
