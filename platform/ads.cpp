/*
 * Runs posted calls from an engine frame pump and supplies the fallback provider, whose video load
 * posts its failure to such a queue, so handlers hear of it after load has returned. Provider
 * lookups yield the set pointer or, when it is null, the fallback, built at its first use.
 */
#include "platform/ads.h"

#include "platform/engine.h"

namespace grumkin {

ad_call_queue::ad_call_queue() : pump_(engine::get().add_frame_pump([this] { run(); })) {}

// The pump's callback captures this queue, so it must not outlast it.
ad_call_queue::~ad_call_queue() { engine::get().remove_frame_pump(pump_); }

void ad_call_queue::post(std::function<void()> call) {
    calls_.push_back(std::move(call));
    engine::get().keep_awake();
}

void ad_call_queue::run() {
    std::vector<std::function<void()>> due;
    // Swapping first lets a call post another: the new one lands in the emptied calls_ for the
    // next run, and the vector being looped over never grows.
    due.swap(calls_);
    for (auto& call : due) call();
}

namespace {

/// No network, no ad: nothing ever loads, and a video's load fails with the message "No fill".
class no_fill_ads final : public ads_sdk {
public:
    void initialize(const std::string&) override {}
    rewarded_video_ad& rewarded_video() override { return video_; }
    std::unique_ptr<interstitial_ad> create_interstitial(const std::string&) override {
        return std::make_unique<nothing>();
    }

private:
    class nothing final : public interstitial_ad {
    public:
        void load(const ad_request&) override {}
        bool is_loaded() const override { return false; }
        void show() override {}
    };

    class unfilled_video final : public rewarded_video_ad {
    public:
        explicit unfilled_video(ad_call_queue& calls) : calls_(calls) {}
        void load(const ad_request&, const std::string&) override {
            calls_.post([this] { failed_to_load.raise(*this, ad_failed_to_load_args{"No fill"}); });
        }
        bool is_loaded() const override { return false; }
        void show() override {}

    private:
        ad_call_queue& calls_;
    };

    ad_call_queue calls_;
    // Declared after calls_, which it refers to, so the queue is built first and destroyed last.
    unfilled_video video_{calls_};
};

ads_sdk* current = nullptr;

ads_sdk& no_fill() {
    static no_fill_ads instance;
    return instance;
}

}  // namespace

ads_sdk& ads_provider_none() { return no_fill(); }

ads_sdk& ads_provider() { return current ? *current : no_fill(); }

void set_ads_provider(ads_sdk* sdk) { current = sdk; }

bool ads_provider_set() { return current != nullptr; }

}  // namespace grumkin
