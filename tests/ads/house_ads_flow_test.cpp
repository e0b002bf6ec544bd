/*
 * Plays the end of a game in the real game scene with house ads attached, and checks what comes up
 * over the result panel. The fixture starts a game with the provider in place; a test then ends it
 * through the global end-of-game flags and deals with the panels in turn, interstitial first,
 * video second. A video watched to its reward leads to a new game, one closed early to the menu
 * scene. Game time stands still under a panel, so the tests advance by frames.
 */
#include <gtest/gtest.h>

#include "platform/house_ads/house_ads.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/label.h"
#include "scenes/menu_scene.h"
#include "sim/ad_bot.h"
#include "tests/support/game_fixture.h"
#include "tests/support/house_panel.h"

namespace grumkin {
namespace {

/// The real game scene with the house ads: a game is ended as the end-of-game check ends it.
class house_ads_flow : public testing::game_fixture {
protected:
    // The reward test runs 5.5 s to get past this value and the early-close test 1 s to stay short
    // of it, so a change here needs both looked at.
    house_ads ads{5.0f};

    void SetUp() override {
        // The base fixture is set up first, and the provider goes in before the game starts, so
        // the whole game runs with it.
        game_fixture::SetUp();
        set_ads_provider(&ads);
        start_game();
        settle(30);
    }
    // TearDown runs before the fixture's members are destroyed, so the provider pointer is cleared
    // while the ads object still exists.
    void TearDown() override { set_ads_provider(nullptr); }

    /// Ends the game; the result panel opens, its ads component asks, the loads land.
    void end_game_and_load_ads() {
        // The loser is named before the flag is raised, so whatever reacts to the flag already
        // finds a loser.
        audioscript::loser_is = "b";
        audioscript::end_of_game = true;
        platform.step(3);
    }
    house_creative* panel() { return testing::shown_panel(platform); }
    void close_panel() { testing::close_shown_panel(platform); }
    // Counts 60 frames to the second and drops a fraction: 5.5 s makes 330 frames. The frames pass
    // even while the time scale is 0.
    void run_real_seconds(float s) { platform.step(static_cast<int>(s * 60.0f)); }
};

TEST_F(house_ads_flow, between_games_the_interstitial_then_the_video_come_over_the_result_panel) {
    end_game_and_load_ads();
    ASSERT_TRUE(result_panel_open());
    ASSERT_NE(panel(), nullptr);
    // Only the video panel has a countdown, so a null one tells the interstitial from the video.
    EXPECT_EQ(panel()->countdown, nullptr) << "the interstitial first";
    EXPECT_EQ(platform.eng().time_scale(), 0.0f);

    // The tap aims at a control beneath the ad; had it got through, a new game would have replaced
    // the result panel.
    platform.tap(results_names::new_game);
    platform.step();
    EXPECT_TRUE(result_panel_open()) << "the result panel under the ad takes no touch";

    close_panel();
    ASSERT_NE(panel(), nullptr);
    EXPECT_NE(panel()->countdown, nullptr) << "then the video";
    platform.step();
    EXPECT_TRUE(platform.log().contains("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(platform.log().contains("HandleRewardBasedVideoStarted event received"));
}

TEST_F(house_ads_flow, a_video_watched_to_the_reward_starts_a_new_game_that_waits_under_it) {
    end_game_and_load_ads();
    close_panel();
    // 330 frames, half a second past the 5 s given to the provider.
    run_real_seconds(5.5f);
    EXPECT_TRUE(platform.log().contains("HandleRewardBasedVideoRewarded event received for 1 new game"));
    EXPECT_FALSE(result_panel_open()) << "a new game scene";
    ASSERT_NE(panel(), nullptr) << "the video stays until the player closes it";
    EXPECT_EQ(panel()->countdown->text(), "Reward earned");
    EXPECT_EQ(platform.eng().time_scale(), 0.0f) << "the new game waits under the video";
    // Engine time must not move at all over the next 120 frames, which is why the later comparison
    // is exact.
    const double game_time = platform.eng().time();
    run_real_seconds(2.0f);
    EXPECT_EQ(platform.eng().time(), game_time);

    close_panel();
    platform.step();
    EXPECT_EQ(platform.eng().time_scale(), card_state::game_time_scale);
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game) << "a watched video's close abandons nothing";
    EXPECT_EQ(platform.current().name(), game_scene_names::scene);
    // Dealing takes frames, so the condition is polled until play is released and row a holds at
    // least 12 cards.
    EXPECT_TRUE(step_until([] { return !card_state::stop_playing && row("a").size() >= 12; })) << "the new game plays";
}

TEST_F(house_ads_flow, the_back_key_closes_the_panels_without_pausing_and_a_video_closed_early_abandons_the_game) {
    end_game_and_load_ads();
    platform.eng().press_back();  // closes the interstitial
    platform.step();
    EXPECT_FALSE(platform.current().find(game_scene_names::pause_panel)->active_self()) << "and pauses nothing";
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(panel()->countdown, nullptr);
    run_real_seconds(1.0f);
    platform.eng().press_back();  // and the video, before its reward
    platform.step();
    EXPECT_FALSE(ad_bot::panel_up());
    platform.step();
    EXPECT_TRUE(platform.log().contains("HandleRewardBasedVideoClosed event received"));
    EXPECT_FALSE(platform.log().contains("HandleRewardBasedVideoRewarded event received for 1 new game"));
    EXPECT_EQ(platform.eng().time_scale(), card_state::game_time_scale) << "given back, not paused";
    EXPECT_EQ(platform.current().name(), menu_scene_names::scene) << "the game abandoned";
}

}  // namespace
}  // namespace grumkin
