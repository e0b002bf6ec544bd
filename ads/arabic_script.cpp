/*
 * Asks the ads provider for an interstitial and a rewarded video, polls both on each update and
 * shows what has loaded. The video reports back through subscriptions made in start(), and its
 * handlers turn the outcome into static flags shared with the game through play_requests. Opening,
 * reward and close work as a sequence: opening clears the reward mark, the reward sets it, and the
 * close reads it to tell a watched video from an abandoned one.
 */
#include "ads/arabic_script.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "ads/ads_settings.h"
#include "platform/engine.h"

namespace grumkin {

void arabic_script::start() {
    ads_sdk& sdk = ads_provider();
    sdk.initialize(ads_config().app_id);
    rewardBasedVideo = &sdk.rewarded_video();
    rewarded_video_ad& v = *rewardBasedVideo;
    // A second start() begins from an empty list, so that one event does not run the same handler
    // twice.
    subscriptions_.clear();
    subscriptions_.push_back(v.loaded.subscribe(
        [this](const rewarded_video_ad& s, const ad_event_args& a) { HandleRewardBasedVideoLoaded(s, a); }));
    subscriptions_.push_back(v.failed_to_load.subscribe(
        [this](const rewarded_video_ad& s, const ad_failed_to_load_args& a) { HandleRewardBasedVideoFailedToLoad(s, a); }));
    subscriptions_.push_back(v.opening.subscribe(
        [this](const rewarded_video_ad& s, const ad_event_args& a) { HandleRewardBasedVideoOpened(s, a); }));
    subscriptions_.push_back(v.started.subscribe(
        [this](const rewarded_video_ad& s, const ad_event_args& a) { HandleRewardBasedVideoStarted(s, a); }));
    subscriptions_.push_back(v.rewarded.subscribe(
        [this](const rewarded_video_ad& s, const ad_reward& a) { HandleRewardBasedVideoRewarded(s, a); }));
    subscriptions_.push_back(v.closed.subscribe(
        [this](const rewarded_video_ad& s, const ad_event_args& a) { HandleRewardBasedVideoClosed(s, a); }));
    subscriptions_.push_back(v.left_application.subscribe(
        [this](const rewarded_video_ad& s, const ad_event_args& a) { HandleRewardBasedVideoLeftApplication(s, a); }));
    // The requests go out after the subscriptions, so a load result reported during the call still
    // finds its handler.
    RequestInterstitial();
    RequestRewardBasedVideo();
}

void arabic_script::update() {
    if (interstitial && interstitial->is_loaded()) interstitial->show();
    if (rewardBasedVideo && rewardBasedVideo->is_loaded()) rewardBasedVideo->show();
}

void arabic_script::RequestInterstitial() {
    interstitial = ads_provider().create_interstitial(ads_config().interstitial_unit);
    const ad_request request = ad_request_builder().build();
    interstitial->load(request);
}

void arabic_script::RequestRewardBasedVideo() {
    const ad_request request = ad_request_builder().build();
    rewardBasedVideo->load(request, ads_config().rewarded_unit);
}

void arabic_script::HandleRewardBasedVideoLoaded(const rewarded_video_ad&, const ad_event_args&) {
    engine::get().log("HandleRewardBasedVideoLoaded event received");
}

void arabic_script::HandleRewardBasedVideoFailedToLoad(const rewarded_video_ad&, const ad_failed_to_load_args& args) {
    engine::get().log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void arabic_script::HandleRewardBasedVideoOpened(const rewarded_video_ad&, const ad_event_args&) {
    // The mark is static and may still be set from an earlier video; a newly opened one starts
    // unrewarded.
    rewarded_before_close_ = false;
    engine::get().log("HandleRewardBasedVideoOpened event received");
}

void arabic_script::HandleRewardBasedVideoStarted(const rewarded_video_ad&, const ad_event_args&) {
    engine::get().log("HandleRewardBasedVideoStarted event received");
}

void arabic_script::HandleRewardBasedVideoRewarded(const rewarded_video_ad&, const ad_reward& args) {
    engine::get().log("HandleRewardBasedVideoRewarded event received for " + amount_text(args.amount) + " " + args.type);
    ads_is_already_rewarded = true;
    rewarded_before_close_ = true;
}

void arabic_script::HandleRewardBasedVideoClosed(const rewarded_video_ad&, const ad_event_args&) {
    engine::get().log("HandleRewardBasedVideoClosed event received");
    // After a reward, the close uses up the mark and leaves the end-game flag alone; without one,
    // the player left early and the flag is raised.
    if (rewarded_before_close_) {
        rewarded_before_close_ = false;
        return;
    }
    ads_is_destroyed_end_game = true;
}

void arabic_script::HandleRewardBasedVideoLeftApplication(const rewarded_video_ad&, const ad_event_args&) {
    engine::get().log("HandleRewardBasedVideoLeftApplication event received");
}

std::string arabic_script::amount_text(double amount) {
    if (!std::isfinite(amount)) return std::isnan(amount) ? "nan" : amount > 0 ? "inf" : "-inf";
    // The fewest significant digits that read back as the same number, written without an
    // exponent unless the number is very large or very small.
    char buffer[64];
    // 12.5 fails to read back with one or two digits and succeeds with three, as 1.25e+01.
    // Seventeen digits are enough for a double, so the loop need not test them.
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, amount);
        if (std::strtod(buffer, nullptr) == amount) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, amount);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    // The buffer still holds the exponent form, which is returned as it is for these extremes.
    if (exponent < -6 || exponent >= 21) return buffer;
    // 12.5 has 3 digits and exponent 1, which gives 1 decimal; 1500 has 2 digits and exponent 3,
    // which gives -2, raised to 0.
    const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, amount);
    return buffer;
}

}  // namespace grumkin
