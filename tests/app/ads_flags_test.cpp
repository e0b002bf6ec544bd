/*
 * Runs the game binary with its ads flags and judges it by exit status, printed text and
 * screenshots. The first tests cover which flag values are refused or taken, the simulation tests
 * read the ads summary line, and the window test compares a build's default ads with an explicit
 * none. Commands are given here as one string with shell quoting, so the quotes and substitutions
 * in them are resolved before the game sees its arguments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/run_binary.h"

namespace {

using grumkin::testing::run_binary;
using grumkin::testing::run_result;

TEST(ads_flags, bad_providers_and_identifiers_are_refused_with_a_clear_error) {
    // The quoted forms reach the game as an empty argument, one with a blank and one with a tab.
    // The last prints an x for each number from 1 to 129, one character over the limit of 128.
    const char* bad[] = {"--ads",
                         "--ads tv",
                         "--ads ''",
                         "--ads-app-id",
                         "--ads-app-id ''",
                         "--ads-interstitial-unit 'two words'",
                         "--ads-rewarded-unit \"$(printf 'tab\\there')\"",
                         "--ads-rewarded-unit $(printf 'x%.0s' $(seq 1 129))"};
    for (const char* args : bad) {
        const run_result r = run_binary(args);
        EXPECT_EQ(r.status, 2) << args;
        // A search that may match only at position 0 is a starts-with test: nothing may be printed
        // ahead of the error. The prefix also covers the longer flags that begin with --ads.
        EXPECT_EQ(r.out.rfind("grumkin: --ads", 0), 0u) << args << ": " << r.out;
    }
}

TEST(ads_flags, good_providers_and_identifiers_are_taken) {
    const char* good[] = {"--ads none", "--ads house",
                          "--ads house --ads-app-id ca-app-pub-1~2 --ads-interstitial-unit a/1 --ads-rewarded-unit b/2"};
    for (const char* args : good) {
        // The help flag goes last because it answers as soon as it is read: the flags before it
        // have to be accepted first, and no window is opened.
        const run_result r = run_binary(std::string(args) + " --help");
        EXPECT_EQ(r.status, 0) << args << ": " << r.out;
    }
}

TEST(simulate_with_house_ads, whole_games_with_both_ads_shown_watched_and_closed_early_break_nothing) {
    const run_result r = run_binary("--simulate 12 --seed 21 --ads house");
    EXPECT_EQ(r.status, 0) << r.out;
    // Violations start at -1 so that a value never read cannot pass for a clean run.
    int panels = 0, watched = 0, early = 0, games = 0, violations = -1;
    const auto ads_at = r.out.find("ads: house; ");
    // Must stop the test here, since the position found is added to the text's pointer just below.
    ASSERT_NE(ads_at, std::string::npos) << r.out;
    ASSERT_EQ(std::sscanf(r.out.c_str() + ads_at,
                          "ads: house; %d panels closed, %d videos watched to the reward, %d closed early\n%d games, "
                          "%d violations",
                          &panels, &watched, &early, &games, &violations),
              5)
        << r.out;
    EXPECT_EQ(games, 12);
    EXPECT_EQ(violations, 0);
    EXPECT_GT(watched, 0) << "some videos watched to the reward";
    EXPECT_GT(early, 0) << "some closed early";
    // An interstitial and a video after each game; the last video may still be up when the run ends.
    EXPECT_GE(panels, 2 * (watched + early) - 1);
    // With 7 videos watched and 5 closed early, 23 or 24 closed panels pass; 25 would mean a panel
    // without its video.
    EXPECT_LE(panels, 2 * (watched + early));
}

// The window shows the build's ads (the help names them), `--ads none` none, and a simulation none
// unless asked, so its seeded lines read the same whatever the build shows.
TEST(default_ads, the_window_shows_the_builds_ads_and_a_simulation_none_unless_asked) {
    // The build's default is read from the help text, so the same test holds for builds with and
    // without house ads.
    const run_result help = run_binary("--help");
    const bool house = help.out.find("(default: house; with --simulate: none)") != std::string::npos;
    // One of the two wordings has to be there; otherwise a reworded help would quietly count as a
    // build without ads.
    ASSERT_TRUE(house || help.out.find("(default: none; with --simulate: none)") != std::string::npos) << help.out;
    struct {
        const char* flags;
        bool ads;
        int games;  // two with ads: the first one's video is closed (at once, early) before the run ends
    } cases[] = {{"", house, house ? 2 : 1}, {" --ads none", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // A fresh directory for each case keeps screenshots and a kept game of one case out of the
        // next.
        grumkin::testing::temp_dir dir;
        const grumkin::testing::probe_page page;
        const run_result r = run_binary("--headless --autoplay --games " + std::to_string(c.games) + " --seed 5 --screenshots " +
                                        dir / "shots" + " --data-dir " + dir.path() + page.flags() + c.flags);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("autoplay: " + std::to_string(c.games) + " of " + std::to_string(c.games) + " games ended"),
                  std::string::npos)
            << r.out;
        // After a game, over its result: the interstitial, then the video.
        EXPECT_EQ(std::filesystem::exists(dir / "shots/ad_1.png"), c.ads);
        EXPECT_EQ(std::filesystem::exists(dir / "shots/ad_2.png"), c.ads);
        EXPECT_EQ(r.out.find("HandleRewardBasedVideoOpened event received") != std::string::npos, c.ads) << r.out;
        // Without ads the video is still asked for, and the request fails with this message; with
        // ads the message must be absent. Comparing with the flag checks both directions.
        EXPECT_EQ(r.out.find("HandleRewardBasedVideoFailedToLoad event received with message: No fill") != std::string::npos,
                  !c.ads)
            << r.out;
    }
    // No ads flag is given, so this must report none even in a build whose window shows house ads.
    const run_result sim = run_binary("--simulate 2 --seed 21");
    EXPECT_EQ(sim.status, 0) << sim.out;
    EXPECT_NE(sim.out.find("ads: none; 0 panels closed, 0 videos watched to the reward, 0 closed early"), std::string::npos)
        << sim.out;
}

TEST(simulate_with_house_ads, without_ads_no_panel_comes) {
    const run_result r = run_binary("--simulate 3 --seed 21 --ads none");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ads: none; 0 panels closed, 0 videos watched to the reward, 0 closed early"), std::string::npos)
        << r.out;
}

}  // namespace
