/*
 * Logs the game's ad calls as text at once, while outcomes and events are posted to a queue and
 * take effect when it runs them. A load only marks itself pending; a fill or a failure asked for
 * by the test settles it. Whether something is pending is checked when the posted call runs, so a
 * load made after the test's request but before that moment still counts.
 */
#include "platform/headless/scripted_ads.h"

#include <algorithm>

namespace grumkin {

/// Its loaded state is shared with the provider's list of pending loads, so an interstitial that
/// goes before its load ends is simply forgotten.
class scripted_ads::interstitial final : public interstitial_ad {
public:
    interstitial(scripted_ads& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {}
    void load(const ad_request&) override {
        owner_.calls_.push_back("load interstitial " + unit_);
        // Loading twice lists the same state twice, which does no harm: a fill sets the same flag
        // both times.
        owner_.pending_interstitials_.push_back(state_);
    }
    bool is_loaded() const override { return *state_; }
    void show() override {
        // The flag must be read for the log before it is cleared below.
        owner_.calls_.push_back("show interstitial " + unit_ + (*state_ ? "" : " (nothing loaded)"));
        *state_ = false;
    }

private:
    scripted_ads& owner_;
    std::string unit_;
    std::shared_ptr<bool> state_ = std::make_shared<bool>(false);
};

scripted_ads::scripted_ads() : previous_(&ads_provider()) { set_ads_provider(this); }

// If the provider found at construction was this object, the slot is emptied rather than left
// pointing at it.
scripted_ads::~scripted_ads() { set_ads_provider(previous_ == this ? nullptr : previous_); }

void scripted_ads::initialize(const std::string& app_id) { calls_.push_back("initialize " + app_id); }

std::unique_ptr<interstitial_ad> scripted_ads::create_interstitial(const std::string& ad_unit_id) {
    calls_.push_back("create interstitial " + ad_unit_id);
    return std::make_unique<interstitial>(*this, ad_unit_id);
}

std::size_t scripted_ads::count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
}

void scripted_ads::video::load(const ad_request&, const std::string& ad_unit_id) {
    owner_.calls_.push_back("load rewarded video " + ad_unit_id);
    pending_ = true;
}

void scripted_ads::video::show() {
    owner_.calls_.push_back(std::string("show rewarded video") + (loaded_ ? "" : " (nothing loaded)"));
    loaded_ = false;
}

void scripted_ads::fill_interstitials() {
    queue_.post([this] {
        for (const auto& w : pending_interstitials_)
            if (const auto s = w.lock()) *s = true;
        pending_interstitials_.clear();
    });
}

void scripted_ads::fill_video() {
    queue_.post([this] {
        // With a fill and a failure both queued for one load, the first to run settles it and the
        // second finds nothing pending.
        if (!video_.pending_) return;
        video_.pending_ = false;
        // Both flags change before the event, so a handler can show the video or start another
        // load without its change being overwritten.
        video_.loaded_ = true;
        video_.loaded.raise(video_, {});
    });
}

void scripted_ads::fail_video(std::string message) {
    queue_.post([this, message = std::move(message)] {
        if (!video_.pending_) return;
        video_.pending_ = false;
        video_.failed_to_load.raise(video_, {message});
    });
}

void scripted_ads::raise_opening() {
    // This and the events below look at neither flag; putting them in a sensible order is up to
    // the test.
    queue_.post([this] { video_.opening.raise(video_, {}); });
}
void scripted_ads::raise_started() {
    queue_.post([this] { video_.started.raise(video_, {}); });
}
void scripted_ads::raise_rewarded(std::string type, double amount) {
    queue_.post([this, r = ad_reward{std::move(type), amount}] { video_.rewarded.raise(video_, r); });
}
void scripted_ads::raise_closed() {
    queue_.post([this] { video_.closed.raise(video_, {}); });
}
void scripted_ads::raise_left_application() {
    queue_.post([this] { video_.left_application.raise(video_, {}); });
}

}  // namespace grumkin
