#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"

namespace grumkin {

/// An ads provider for tests: it records every call made on it, and raises whatever outcome or
/// event the test asks for at the start of the next frame, as a real SDK would.
/// Installs itself as the process's provider while it lives.
class scripted_ads final : public ads_sdk {
public:
    scripted_ads();
    ~scripted_ads() override;

    void initialize(const std::string& app_id) override;
    rewarded_video_ad& rewarded_video() override { return video_; }
    std::unique_ptr<interstitial_ad> create_interstitial(const std::string& ad_unit_id) override;

    /// Every call in order: "initialize <id>", "create interstitial <unit>", "load interstitial <unit>",
    /// "load rewarded video <unit>", "show interstitial <unit>", "show rewarded video"; a show with
    /// nothing loaded reads "show ... (nothing loaded)".
    const std::vector<std::string>& calls() const { return calls_; }
    std::size_t count(const std::string& call) const;
    void clear_calls() { calls_.clear(); }

    // Outcomes for the next frame.
    /// Every interstitial whose load is pending gets an ad.
    void fill_interstitials();
    /// The video's pending load gets an ad (it becomes loaded and raises `loaded`).
    void fill_video();
    /// The video's pending load fails with `message`.
    void fail_video(std::string message);

    // Events of the video for the next frame, raised in the order asked.
    void raise_opening();
    void raise_started();
    void raise_rewarded(std::string type, double amount);
    void raise_closed();
    void raise_left_application();

private:
    class interstitial;
    class video final : public rewarded_video_ad {
    public:
        explicit video(scripted_ads& owner) : owner_(owner) {}
        void load(const ad_request& request, const std::string& ad_unit_id) override;
        bool is_loaded() const override { return loaded_; }
        void show() override;

    private:
        friend class scripted_ads;
        scripted_ads& owner_;
        bool pending_ = false;
        bool loaded_ = false;
    };

    std::vector<std::string> calls_;
    std::vector<std::weak_ptr<bool>> pending_interstitials_;
    ad_call_queue queue_;
    video video_{*this};
    ads_sdk* previous_ = nullptr;
};

}  // namespace grumkin
