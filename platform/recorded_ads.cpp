/*
 * Passes ads through while recording what the game learns from them, and plays that record back
 * without an ad SDK. `recorded_ads` wraps an inner SDK, notes ready answers and video events under
 * "a", and raises each event again as its own. `replay_ads` takes those texts back: readiness when
 * the game asks, video events from a frame pump, engine effects when a phase ends. The texts are
 * the contract between the two halves, so a changed wording has to change on both sides.
 */
#include "platform/recorded_ads.h"

#include "platform/engine.h"
#include "platform/scene.h"

namespace grumkin {

using game_record::escape;
using game_record::recorder;

namespace {

// With no recorder active nothing is noted, and the wrappers simply forward.
void note(const std::string& text) {
    if (recorder::active) recorder::active->arrival("a", text);
}

class recorded_interstitial final : public interstitial_ad {
public:
    explicit recorded_interstitial(std::unique_ptr<interstitial_ad> inner) : inner_(std::move(inner)) {}
    void load(const ad_request& r) override { inner_->load(r); }
    // Only a true answer is noted; in a replay, finding no note already reads as not ready.
    bool is_loaded() const override {
        const bool ready = inner_->is_loaded();
        if (ready) note("interstitial_ready");
        return ready;
    }
    void show() override { inner_->show(); }

private:
    std::unique_ptr<interstitial_ad> inner_;
};

// Loading and showing do nothing here, because the effects a shown ad had on the engine are
// replayed by `replay_ads::phase_ended`.
class replayed_interstitial final : public interstitial_ad {
public:
    explicit replayed_interstitial(game_record::arrivals& a) : arrivals_(a) {}
    void load(const ad_request&) override {}
    bool is_loaded() const override { return arrivals_.take("a", "interstitial_ready").has_value(); }
    void show() override {}

private:
    game_record::arrivals& arrivals_;
};

}  // namespace

recorded_ads::recorded_ads(ads_sdk& inner) : inner_(&inner) { video_.watch(inner.rewarded_video()); }

void recorded_ads::set_inner(ads_sdk& inner) {
    inner_ = &inner;
    video_.watch(inner.rewarded_video());
}

std::unique_ptr<interstitial_ad> recorded_ads::create_interstitial(const std::string& ad_unit_id) {
    return std::make_unique<recorded_interstitial>(inner_->create_interstitial(ad_unit_id));
}

void recorded_ads::video::watch(rewarded_video_ad& inner) {
    inner_ = &inner;
    // Drops the handles on the previous ad first, so that `set_inner` does not pile up
    // subscriptions.
    subscriptions_.clear();
    // Builds the handler for the five events without details. It notes before it raises, so
    // whatever the listeners cause is recorded after the event itself. `mine` is an event of this
    // object, and listeners get this object as the sender instead of the inner ad.
    const auto plain = [this](event<ad_event_args>& mine, const char* name) {
        return [this, &mine, name](const rewarded_video_ad&, const ad_event_args& a) {
            note(std::string("video ") + name);
            mine.raise(*this, a);
        };
    };
    subscriptions_.push_back(inner.loaded.subscribe(plain(loaded, "loaded")));
    subscriptions_.push_back(inner.opening.subscribe(plain(opening, "opening")));
    subscriptions_.push_back(inner.started.subscribe(plain(started, "started")));
    subscriptions_.push_back(inner.closed.subscribe(plain(closed, "closed")));
    subscriptions_.push_back(inner.left_application.subscribe(plain(left_application, "left_application")));
    subscriptions_.push_back(inner.failed_to_load.subscribe([this](const rewarded_video_ad&, const ad_failed_to_load_args& a) {
        note("video failed_to_load " + escape(a.message));
        failed_to_load.raise(*this, a);
    }));
    subscriptions_.push_back(inner.rewarded.subscribe([this](const rewarded_video_ad&, const ad_reward& a) {
        // `deliver` splits type from amount at the first space, so the format relies on the
        // escaped type having none.
        note("video rewarded " + escape(a.type) + " " + game_record::exact(a.amount));
        rewarded.raise(*this, a);
    }));
}

bool recorded_ads::video::is_loaded() const {
    const bool ready = inner_->is_loaded();
    // The underscore keeps this note apart from the events, which `deliver` takes by the prefix
    // "video " with a space.
    if (ready) note("video_ready");
    return ready;
}

replay_ads::replay_ads(game_record::arrivals& a)
    : arrivals_(a), video_(a), pump_(engine::get().add_frame_pump([this] { video_.deliver(); })) {}

// The pump's callback holds `this`, so it has to leave the engine before `video_` is destroyed.
replay_ads::~replay_ads() { engine::get().remove_frame_pump(pump_); }

std::unique_ptr<interstitial_ad> replay_ads::create_interstitial(const std::string&) {
    return std::make_unique<replayed_interstitial>(arrivals_);
}

// Applies the effects recorded for phase `p` one after another until none is left; those of other
// phases wait for their own call. The space that ends the prefix keeps one phase name from
// matching a longer one.
void replay_ads::phase_ended(frame_phase p) {
    engine& e = engine::get();
    const std::string prefix = std::string("effect ") + game_record::phase_name(p) + " ";
    while (const auto text = arrivals_.take("a", prefix)) {
        const std::string what = text->substr(prefix.size());
        if (what.rfind("scale ", 0) == 0) {
            // "scale " is 6 characters long; a number that cannot be read gives normal speed, 1.0.
            e.set_time_scale(static_cast<float>(game_record::read_exact(what.substr(6)).value_or(1.0)));
        } else if (what == "modal 1" && e.current_scene()) {
            // The scene's objects go with it: a stand-in of the scene on the screen now.
            if (panel_scene_ != e.current_scene() || !panel_) {
                panel_ = &e.current_scene()->create_object("replayed ad panel");
                panel_scene_ = e.current_scene();
            }
            e.set_modal_root(panel_);
        } else if (what == "modal 0") {
            if (e.modal_root() == panel_) e.set_modal_root(nullptr);
        } else if (arrivals_.unanswered.empty()) {
            // Keeps the first unknown effect only. A "modal 1" that comes while there is no scene
            // is reported here too.
            arrivals_.unanswered = "an ad's effect the replay does not know: " + what;
        }
    }
}

void replay_ads::video::deliver() {
    while (const auto text = arrivals_.take("a", "video ")) {
        const std::string_view t = *text;
        // The name starts at 6, after "video ". In "video rewarded T A" the next space is at 14,
        // so the name is the 8 characters "rewarded" and `rest` is "T A". "video loaded" has no
        // further space: the name runs to the end and `rest` is empty.
        const std::size_t sp = t.find(' ', 6);
        const std::string_view name = t.substr(6, sp == std::string_view::npos ? std::string_view::npos : sp - 6);
        const std::string_view rest = sp == std::string_view::npos ? std::string_view() : t.substr(sp + 1);
        if (name == "loaded") loaded.raise(*this, {});
        else if (name == "opening") opening.raise(*this, {});
        else if (name == "started") started.raise(*this, {});
        else if (name == "closed") closed.raise(*this, {});
        else if (name == "left_application") left_application.raise(*this, {});
        else if (name == "failed_to_load") failed_to_load.raise(*this, {game_record::unescape(rest).value_or(std::string())});
        else if (name == "rewarded") {
            const std::size_t s2 = rest.find(' ');
            ad_reward r;
            r.type = game_record::unescape(rest.substr(0, s2)).value_or(std::string());
            // Without a second space the whole of `rest` was the type, and the amount keeps its
            // default.
            if (s2 != std::string_view::npos) r.amount = game_record::read_exact(rest.substr(s2 + 1)).value_or(0.0);
            rewarded.raise(*this, r);
        } else if (arrivals_.unanswered.empty()) {
            arrivals_.unanswered = "an ad event the replay does not know: " + std::string(name);
        }
    }
}

}  // namespace grumkin
