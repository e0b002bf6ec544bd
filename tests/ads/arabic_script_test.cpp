/*
 * Drives the ads component of the game scene with a scripted provider and checks the calls it
 * makes, the lines it logs and the two static flags it leaves for the rest of the game. The
 * component starts only once a game has ended, asks for both ads, and shows each when its load
 * ends. Events raised on the provider are handled on the next platform step, so tests raise first,
 * then step, then look. Several tests change scenes in between, because handlers belong to one
 * scene's component while the flags and the rewarded state outlive it.
 */
#include "tests/ads/ads_fixture.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;
using ints = std::vector<int>;

class advertising : public testing::ads_fixture {
protected:
    // Summed over all seven events: 7 while one component listens, 0 once it has gone. A component
    // that left its handlers behind would push the sum to 14 after the next one starts.
    std::size_t handlers() {
        rewarded_video_ad& v = sdk.rewarded_video();
        return v.loaded.handler_count() + v.failed_to_load.handler_count() + v.opening.handler_count() +
               v.started.handler_count() + v.rewarded.handler_count() + v.closed.handler_count() +
               v.left_application.handler_count();
    }
    /// Raises each of the video's seven events once, in one frame.
    void raise_all_seven(bool load_fails) {
        // A load ends one way or the other, so the argument picks which of the two load events
        // comes first. The other five follow in a fixed order.
        if (load_fails)
            sdk.fail_video("No fill");
        else
            sdk.fill_video();
        sdk.raise_opening();
        sdk.raise_started();
        sdk.raise_rewarded("coins", 2.5);
        sdk.raise_closed();
        sdk.raise_left_application();
        platform.step();
    }
};

TEST_F(advertising, the_ads_are_asked_for_when_the_first_game_of_the_scene_ends) {
    start_scene();
    platform.step(30);
    EXPECT_TRUE(sdk.calls().empty()) << "no ad during play";

    finish_game();
    // The whole list is compared, so both the order and the absence of further calls are checked:
    // the SDK is initialised before anything is created or loaded.
    EXPECT_EQ(sdk.calls(), (strings{"initialize " + ids().app_id, "create interstitial " + ids().interstitial_unit,
                                    "load interstitial " + ids().interstitial_unit,
                                    "load rewarded video " + ids().rewarded_unit}));
    EXPECT_EQ(handlers(), 7u) << "one handler on each of the video's seven events";
    platform.step(30);
    EXPECT_EQ(sdk.calls().size(), 4u) << "nothing shown before a load ends, nothing asked again";
}

TEST_F(advertising, without_network_the_failed_load_is_logged_and_nothing_is_shown) {
    start_scene();
    finish_game();
    sdk.fail_video("Network Error");
    platform.step(30);
    EXPECT_EQ(platform.log().count("HandleRewardBasedVideoFailedToLoad event received with message: Network Error"), 1u);
    EXPECT_TRUE(shows().empty());
    // A failed load must not look like a reward or an early close, as either flag would take the
    // player out of the ended game.
    EXPECT_FALSE(arabic_script::ads_is_already_rewarded || arabic_script::ads_is_destroyed_end_game);
    EXPECT_TRUE(panel_shown()) << "the game goes on as without ads";
}

TEST_F(advertising, each_ad_is_shown_on_the_frame_its_load_ends_and_only_once) {
    struct fill_case {
        const char* name;
        bool interstitial;
        bool video;
        strings shown;
    };
    const std::string inter = "show interstitial " + ids().interstitial_unit;
    const fill_case cases[] = {
        {"interstitial only", true, false, {inter}},
        {"video only", false, true, {"show rewarded video"}},
        {"both on one frame: the interstitial first", true, true, {inter, "show rewarded video"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_scene();
        finish_game();
        // The requests made at the game's end are dropped, so what is compared below comes from
        // this case's loads alone.
        sdk.clear_calls();
        platform.log().clear();
        // Both loads are ended before the single step, so in the last case they reach the
        // component on one frame and its order of showing is what counts.
        if (c.interstitial) sdk.fill_interstitials();
        if (c.video) sdk.fill_video();
        platform.step();
        EXPECT_EQ(shows(), c.shown) << "on the frame the loads end";
        EXPECT_EQ(platform.log().count(line("HandleRewardBasedVideoLoaded")), c.video ? 1u : 0u);
        // Thirty more frames would reveal a show repeated on every frame or on a later one.
        platform.step(30);
        EXPECT_EQ(shows(), c.shown) << "and never again";
    }
}

TEST_F(advertising, a_video_closed_before_its_reward_abandons_the_game) {
    start_scene();
    finish_game();
    sdk.fill_video();
    platform.step();
    sdk.raise_opening();
    sdk.raise_started();
    sdk.raise_closed();
    platform.step();
    // The log is compared whole and in order, so a handler that ran twice or out of turn fails
    // here too.
    EXPECT_EQ(platform.log().lines(), (strings{line("HandleRewardBasedVideoLoaded"), line("HandleRewardBasedVideoOpened"),
                                              line("HandleRewardBasedVideoStarted"), line("HandleRewardBasedVideoClosed")}));
    EXPECT_TRUE(arabic_script::ads_is_destroyed_end_game);
    EXPECT_FALSE(arabic_script::ads_is_already_rewarded);
}

TEST_F(advertising, a_video_watched_to_its_reward_starts_a_new_game_and_its_close_abandons_nothing) {
    start_scene();
    finish_game("d");
    // Taken after the loss was recorded and before the reward, so any later change would come from
    // the reward itself.
    const ints recorded = counters();
    sdk.fill_video();
    platform.step();
    sdk.raise_opening();
    sdk.raise_started();
    sdk.raise_rewarded("coins", 10);
    sdk.raise_closed();
    platform.step();  // the reward and the close arrive; the reward's new game loads at the frame's end
    EXPECT_TRUE(platform.log().contains("HandleRewardBasedVideoRewarded event received for 10 coins"));
    EXPECT_EQ(platform.log().count(line("HandleRewardBasedVideoClosed")), 1u);
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game) << "the close of a rewarded video";
    platform.step();
    EXPECT_EQ(builds, 2) << "a new game";
    EXPECT_FALSE(panel_shown());
    EXPECT_EQ(card_state::card_owner[0], "nomad") << "from a reset table";
    EXPECT_EQ(counters(), recorded) << "the reward records nothing";
    EXPECT_EQ(kv().get("savegame"), 1) << "the run goes on";
    EXPECT_EQ(kv().get("highscore"), 0);
}

// The reward's new game replaces the scene before the close arrives, so the knowledge that this
// video was rewarded has to outlive the component that heard it. Three closes are tried in turn:
// one with nobody listening, one heard by the next component, and one that belongs to a new video.
TEST_F(advertising, the_close_of_a_rewarded_video_abandons_nothing_when_it_comes_after_the_new_game) {
    start_scene();
    finish_game();
    sdk.fill_video();
    platform.step();
    sdk.raise_rewarded("coins", 1);
    platform.step(2);
    ASSERT_EQ(builds, 2) << "the reward's new game";

    sdk.raise_closed();  // the video's component went with the old scene; the new one has not started
    platform.step();
    EXPECT_EQ(platform.log().count(line("HandleRewardBasedVideoClosed")), 0u);
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game);

    finish_game();  // a second component is listening now, for the same video
    sdk.raise_closed();
    platform.step();
    EXPECT_EQ(platform.log().count(line("HandleRewardBasedVideoClosed")), 1u);
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game) << "still the close of the rewarded video";

    // An opening marks the start of another video and ends the effect of the earlier reward, so
    // the close right after it counts as an early one.
    sdk.raise_opening();  // the next video
    sdk.raise_closed();
    platform.step();
    EXPECT_TRUE(arabic_script::ads_is_destroyed_end_game) << "closed before its own reward";
}

TEST_F(advertising, started_in_two_scenes_the_sdk_is_initialised_twice_and_each_later_event_handled_once) {
    start_scene();
    finish_game();
    // Starting a new game by hand replaces the scene, which takes the first component away before
    // a second one starts.
    platform.tap(results_names::new_game);
    platform.step(2);
    ASSERT_EQ(builds, 2);
    EXPECT_EQ(handlers(), 0u) << "the handlers left with their component";
    finish_game();

    // The counts run over both scenes, since the calls are not cleared in between: each component
    // makes its own set of requests.
    EXPECT_EQ(sdk.count("initialize " + ids().app_id), 2u);
    EXPECT_EQ(sdk.count("create interstitial " + ids().interstitial_unit), 2u);
    EXPECT_EQ(sdk.count("load rewarded video " + ids().rewarded_unit), 2u);
    EXPECT_EQ(handlers(), 7u);

    platform.log().clear();
    raise_all_seven(true);
    // Six events give six lines. Handlers left over from the first scene would log each of them
    // twice.
    EXPECT_EQ(platform.log().lines(),
              (strings{"HandleRewardBasedVideoFailedToLoad event received with message: No fill",
                       line("HandleRewardBasedVideoOpened"), line("HandleRewardBasedVideoStarted"),
                       "HandleRewardBasedVideoRewarded event received for 2.5 coins", line("HandleRewardBasedVideoClosed"),
                       line("HandleRewardBasedVideoLeftApplication")}));
}

TEST_F(advertising, events_after_the_scene_has_gone_reach_no_handler) {
    start_scene();
    finish_game();
    // The reloaded scene has no ended game yet, so its own ads component has not started and
    // nobody listens to the events below.
    platform.eng().load_scene("GameScene");
    platform.step();
    platform.log().clear();
    raise_all_seven(false);
    EXPECT_TRUE(platform.log().lines().empty());
    EXPECT_FALSE(arabic_script::ads_is_already_rewarded || arabic_script::ads_is_destroyed_end_game);
}

TEST_F(advertising, a_reward_raised_while_no_game_scene_is_loaded_starts_a_new_game_in_the_next_one) {
    // An empty scene stands in for any place without a game, so nothing there can consume the
    // flag.
    platform.eng().register_scene("elsewhere", [](scene&) {});
    platform.eng().load_scene("elsewhere");
    platform.step();
    arabic_script::ads_is_already_rewarded = true;
    platform.step(10);
    EXPECT_TRUE(arabic_script::ads_is_already_rewarded) << "no consumer: the flag stays raised";
    start_scene();
    EXPECT_FALSE(arabic_script::ads_is_already_rewarded);
    platform.step();
    // One build is the scene started above and the second is the new game that the waiting flag
    // asked for.
    EXPECT_EQ(builds, 2) << "its first frame started a new game";
}

TEST(reward_amount, the_log_shows_the_shortest_text_that_reads_back_as_the_amount) {
    // Whole amounts carry no ".0", and a third needs sixteen digits to read back as the same
    // double. Very large and very small amounts take an exponent: 1e21 becomes "1e+21" and 1.5e-7
    // becomes "1.5e-07".
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"}, {10.0, "10"}, {0.5, "0.5"}, {2.25, "2.25"}, {0.1, "0.1"}, {-3.0, "-3"}, {1e21, "1e+21"},
        {123456789.0, "123456789"}, {1.0 / 3.0, "0.3333333333333333"}, {0.000001, "0.000001"}, {1.5e-7, "1.5e-07"}};
    for (const auto& [amount, text] : cases) EXPECT_EQ(arabic_script::amount_text(amount), text) << amount;
}

}  // namespace
}  // namespace grumkin
