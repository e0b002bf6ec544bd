#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/play_requests.h"
#include "platform/ads.h"
#include "platform/component.h"

namespace grumkin {

/// The advertising component: at its start it asks for one interstitial and one rewarded video,
/// and shows each as soon as it has loaded. Its flags carry the video's outcome to the game.
class arabic_script final : public component {
public:
    // Shared with the rules, the menus and the result panel through play_requests.
    static inline bool& ads_show_intra = play_requests::ads_show_intra;
    static inline bool& ads_is_already_rewarded = play_requests::ads_is_already_rewarded;
    static inline bool& ads_is_destroyed_end_game = play_requests::ads_is_destroyed_end_game;

    /// The interstitial of this start's request.
    std::unique_ptr<interstitial_ad> interstitial;
    /// The SDK's one rewarded video.
    rewarded_video_ad* rewardBasedVideo = nullptr;

    void start() override;
    void update() override;

    void HandleRewardBasedVideoLoaded(const rewarded_video_ad& sender, const ad_event_args& args);
    void HandleRewardBasedVideoFailedToLoad(const rewarded_video_ad& sender, const ad_failed_to_load_args& args);
    void HandleRewardBasedVideoOpened(const rewarded_video_ad& sender, const ad_event_args& args);
    void HandleRewardBasedVideoStarted(const rewarded_video_ad& sender, const ad_event_args& args);
    void HandleRewardBasedVideoRewarded(const rewarded_video_ad& sender, const ad_reward& args);
    /// Abandons the game, unless this video's reward has already started a new one.
    void HandleRewardBasedVideoClosed(const rewarded_video_ad& sender, const ad_event_args& args);
    void HandleRewardBasedVideoLeftApplication(const rewarded_video_ad& sender, const ad_event_args& args);

    /// The flags down and no video rewarded: what a fresh process starts with.
    static void drop_flags() {
        ads_show_intra = ads_is_already_rewarded = ads_is_destroyed_end_game = false;
        rewarded_before_close_ = false;
    }

    /// A reward amount as the log shows it: the shortest text that reads back as the same number.
    static std::string amount_text(double amount);

private:
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    // The handlers leave the video with the component, so no event reaches a component of a
    // scene that has gone.
    std::vector<ad_subscription> subscriptions_;

    // The video is the process's, and its reward may outlive the scene that showed it (the reward's
    // new game reloads the scene while the video is still up): the close that follows is no abandon.
    static inline bool rewarded_before_close_ = false;
};

}  // namespace grumkin
