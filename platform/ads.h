#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace grumkin {

/// A handler's place on an ad event. The handler leaves when this goes (or on `leave`), so a
/// component that holds its subscriptions is never called after it is destroyed.
class ad_subscription {
public:
    ad_subscription() = default;
    explicit ad_subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
    ad_subscription(ad_subscription&& o) noexcept : leave_(std::exchange(o.leave_, nullptr)) {}
    ad_subscription& operator=(ad_subscription&& o) noexcept {
        if (this != &o) {
            leave();
            leave_ = std::exchange(o.leave_, nullptr);
        }
        return *this;
    }
    ad_subscription(const ad_subscription&) = delete;
    ad_subscription& operator=(const ad_subscription&) = delete;
    ~ad_subscription() { leave(); }

    void leave() {
        if (auto f = std::exchange(leave_, nullptr)) f();
    }

private:
    std::function<void()> leave_;
};

/// An event of an advertisement: handlers in the order they subscribed, each called once per raise.
template <class... Args>
class ad_event {
public:
    using handler = std::function<void(Args...)>;

    ad_event() = default;
    ad_event(const ad_event&) = delete;
    ad_event& operator=(const ad_event&) = delete;

    ad_subscription subscribe(handler h) {
        auto s = std::make_shared<slot>(slot{std::move(h)});
        slots_->push_back(s);
        std::weak_ptr<std::vector<std::shared_ptr<slot>>> list = slots_;
        std::weak_ptr<slot> mine = s;
        return ad_subscription([list, mine] {
            const auto l = list.lock();
            const auto m = mine.lock();
            if (!l || !m) return;  // the event went first
            m->h = nullptr;
            for (auto it = l->begin(); it != l->end(); ++it)
                if (*it == m) {
                    l->erase(it);
                    break;
                }
        });
    }

    /// Calls the handlers subscribed when the raise begins; one that leaves meanwhile is skipped.
    void raise(Args... args) const {
        const std::vector<std::shared_ptr<slot>> now = *slots_;
        for (const auto& s : now)
            if (s->h) s->h(args...);
    }

    std::size_t handler_count() const { return slots_->size(); }

private:
    struct slot {
        handler h;
    };
    std::shared_ptr<std::vector<std::shared_ptr<slot>>> slots_ = std::make_shared<std::vector<std::shared_ptr<slot>>>();
};

/// An ad request. Nothing is added to it: no targeting, no keywords.
struct ad_request {};

class ad_request_builder {
public:
    ad_request build() const { return {}; }
};

/// What an event without data carries.
struct ad_event_args {};

struct ad_failed_to_load_args {
    std::string message;
};

/// What the player earned by watching a rewarded video to its end.
struct ad_reward {
    std::string type;
    double amount = 0.0;
};

/// A full-screen advertisement, loaded once and shown once.
class interstitial_ad {
public:
    virtual ~interstitial_ad() = default;
    /// Starts loading and returns at once; `is_loaded` turns true on a later frame if an ad came.
    virtual void load(const ad_request& request) = 0;
    /// True from the end of a successful load until the ad is shown.
    virtual bool is_loaded() const = 0;
    /// Shows the loaded ad over the game; does nothing when none is loaded.
    virtual void show() = 0;
};

/// The process's rewarded video. Loading and playing report through its events, always on a
/// later frame than the call that asked and on the main thread.
class rewarded_video_ad {
public:
    virtual ~rewarded_video_ad() = default;
    rewarded_video_ad() = default;
    rewarded_video_ad(const rewarded_video_ad&) = delete;
    rewarded_video_ad& operator=(const rewarded_video_ad&) = delete;

    template <class Args>
    using event = ad_event<const rewarded_video_ad&, const Args&>;

    event<ad_event_args> loaded;
    event<ad_failed_to_load_args> failed_to_load;
    event<ad_event_args> opening;
    event<ad_event_args> started;
    event<ad_reward> rewarded;
    event<ad_event_args> closed;
    event<ad_event_args> left_application;

    /// Starts loading a video of the ad unit; `loaded` or `failed_to_load` follows.
    virtual void load(const ad_request& request, const std::string& ad_unit_id) = 0;
    /// True from the end of a successful load until the video is shown.
    virtual bool is_loaded() const = 0;
    /// Plays the loaded video over the game; does nothing when none is loaded.
    virtual void show() = 0;
};

/// The advertising SDK: one provider for the process.
class ads_sdk {
public:
    virtual ~ads_sdk() = default;
    /// May be called again; reports nothing.
    virtual void initialize(const std::string& app_id) = 0;
    /// The same object at every call.
    virtual rewarded_video_ad& rewarded_video() = 0;
    virtual std::unique_ptr<interstitial_ad> create_interstitial(const std::string& ad_unit_id) = 0;
};

/// The process's provider: the one that shows nothing ("No fill") until another is set.
ads_sdk& ads_provider();
/// The provider that shows nothing, whichever is set.
ads_sdk& ads_provider_none();
/// Makes `sdk` (not owned) the provider; nullptr brings back the one that shows nothing.
void set_ads_provider(ads_sdk* sdk);
/// Whether a provider that may show ads is set (not the one that shows nothing).
bool ads_provider_set();

/// Calls posted now run at the start of a later frame, in the order posted: how providers hand
/// their results to the main thread. Calls posted while they run wait for the next frame.
class ad_call_queue {
public:
    ad_call_queue();
    ~ad_call_queue();
    ad_call_queue(const ad_call_queue&) = delete;
    ad_call_queue& operator=(const ad_call_queue&) = delete;

    /// The frame loop does not fall asleep while calls wait.
    void post(std::function<void()> call);
    bool empty() const { return calls_.empty(); }
    /// Runs the calls waiting now; the engine does it at every frame's start.
    void run();

private:
    std::vector<std::function<void()>> calls_;
    std::uint64_t pump_ = 0;
};

}  // namespace grumkin
