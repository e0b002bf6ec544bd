#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/ad_panel_texts.h"
#include "platform/ads.h"

namespace grumkin {

class game_object;
class house_creative;

/// Ads the game draws itself, with no network: every load fills on the next frame. A shown ad is
/// a panel over the current scene that the player closes (its close control or the back key);
/// the rewarded video counts down `video_seconds` of real time, then raises its reward, and raises
/// `closed` when the player closes it. While a panel is up the game stands still (time scale 0,
/// audio paused, both given back as they were) and touches reach only the panel. Two ads shown
/// at once come one after the other.
class house_ads final : public ads_sdk {
public:
    /// `texts` are what the panels say; the game hands its own down (English when none are given).
    explicit house_ads(float video_seconds = default_video_seconds, ad_panel_texts texts = {});
    static inline constexpr float default_video_seconds = 5.0f;
    ~house_ads() override;
    house_ads(const house_ads&) = delete;
    house_ads& operator=(const house_ads&) = delete;

    void initialize(const std::string& app_id) override { app_id_ = app_id; }
    rewarded_video_ad& rewarded_video() override;
    std::unique_ptr<interstitial_ad> create_interstitial(const std::string& ad_unit_id) override;

    /// What the video's reward is.
    static inline const char* reward_type = "new game";
    static inline constexpr double reward_amount = 1.0;

    /// An ad is on screen, or waiting for its turn.
    bool showing() const { return !shown_.empty(); }

private:
    friend class house_creative;
    class interstitial;
    class video;

    enum class kind { interstitial, video };
    struct shown_ad {
        kind what;
        float remaining = 0.0f;  // of the video's countdown
        bool opened = false;
        bool rewarded = false;
    };

    void show(kind what);
    /// Puts the first waiting ad on the current scene (again, when its scene went).
    void build_front();
    void close(house_creative& c);
    void creative_gone(house_creative* c);
    void tick(house_creative& c, bool starting);

    void hold();
    void keep_holding();
    void release();

    float video_seconds_;
    ad_panel_texts texts_;
    std::string app_id_;
    ad_call_queue calls_;
    std::unique_ptr<video> video_;
    std::deque<shown_ad> shown_;
    house_creative* creative_ = nullptr;
    std::uint64_t pump_ = 0;
    std::uint64_t built_ = 0;

    bool holding_ = false;
    float saved_scale_ = 1.0f;
    bool saved_audio_paused_ = false;
};

}  // namespace grumkin
