#pragma once

#include <memory>
#include <vector>

#include "platform/ads.h"
#include "platform/game_record.h"

namespace grumkin {

/// The ads provider as a game's record sees it: every call goes to the provider below, and what
/// comes back from it (a video's events with their data, an ad found ready to show) is noted in the
/// record being written, if any.
class recorded_ads final : public ads_sdk {
public:
    explicit recorded_ads(ads_sdk& inner);
    /// The provider below changes (a killed process's fresh one); the video stays the same object.
    void set_inner(ads_sdk& inner);

    void initialize(const std::string& app_id) override { inner_->initialize(app_id); }
    rewarded_video_ad& rewarded_video() override { return video_; }
    std::unique_ptr<interstitial_ad> create_interstitial(const std::string& ad_unit_id) override;

private:
    class video final : public rewarded_video_ad {
    public:
        void watch(rewarded_video_ad& inner);
        void load(const ad_request& r, const std::string& unit) override { inner_->load(r, unit); }
        bool is_loaded() const override;
        void show() override { inner_->show(); }

    private:
        rewarded_video_ad* inner_ = nullptr;
        std::vector<ad_subscription> subscriptions_;
    };

    ads_sdk* inner_;
    video video_;
};

/// A replay's provider: nothing is shown; the video's events and the ads found ready come as the
/// record says, at the frames it says.
class replay_ads final : public ads_sdk {
public:
    explicit replay_ads(game_record::arrivals& a);
    ~replay_ads() override;

    void initialize(const std::string&) override {}
    rewarded_video_ad& rewarded_video() override { return video_; }
    std::unique_ptr<interstitial_ad> create_interstitial(const std::string& ad_unit_id) override;

    /// Does what the recorded panels did to the game in the part of the frame that ends: the clock
    /// held or given back, touches kept to a panel (a stand-in object) or let go.
    void phase_ended(frame_phase p);

private:
    class video final : public rewarded_video_ad {
    public:
        explicit video(game_record::arrivals& a) : arrivals_(a) {}
        void load(const ad_request&, const std::string&) override {}
        bool is_loaded() const override { return arrivals_.take("a", "video_ready").has_value(); }
        void show() override {}
        /// Raises the events due by this frame.
        void deliver();

    private:
        game_record::arrivals& arrivals_;
    };

    game_record::arrivals& arrivals_;
    video video_;
    std::uint64_t pump_ = 0;
    game_object* panel_ = nullptr;
    const scene* panel_scene_ = nullptr;
};

}  // namespace grumkin
