/*
 * Runs the game's own ads as a queue of panels. A load posts its fill to the call queue; a show
 * appends an ad and builds its panel if none is up. The panel then ticks back into this class,
 * which counts down, posts the reward and, on closing, builds the next panel or lets the game go
 * on. Countdown and reward state live in the queue entry, not in the panel, so an ad outlasts the
 * scene it was drawn on.
 */
#include "platform/house_ads/house_ads.h"

#include <cmath>

#include "platform/audio.h"
#include "platform/game_record.h"
#include "platform/engine.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/label.h"

namespace grumkin {

class house_ads::interstitial final : public interstitial_ad {
public:
    interstitial(house_ads& owner, ad_call_queue& calls) : owner_(owner), calls_(calls) {}
    void load(const ad_request&) override {
        if (*state_ == loaded) return;
        *state_ = loading;
        // The fill lands on the next frame; an interstitial dropped meanwhile is forgotten.
        calls_.post([state = std::weak_ptr<int>(state_)] {
            // Two loads in a row post two fills; the later one finds the state already past
            // loading and changes nothing.
            if (const auto s = state.lock(); s && *s == loading) *s = loaded;
        });
    }
    bool is_loaded() const override { return *state_ == loaded; }
    void show() override {
        if (*state_ != loaded) return;
        *state_ = idle;
        owner_.show(kind::interstitial);
    }

private:
    enum { idle, loading, loaded };
    house_ads& owner_;
    ad_call_queue& calls_;
    std::shared_ptr<int> state_ = std::make_shared<int>(idle);
};

class house_ads::video final : public rewarded_video_ad {
public:
    video(house_ads& owner, ad_call_queue& calls) : owner_(owner), calls_(calls) {}
    void load(const ad_request&, const std::string&) override {
        if (loading_) return;
        loading_ = true;
        calls_.post([this] {
            // The flags are set before the event is raised, so a handler may show the video
            // straight away.
            loading_ = false;
            loaded_ = true;
            loaded.raise(*this, {});
        });
    }
    bool is_loaded() const override { return loaded_; }
    void show() override {
        if (!loaded_) return;
        loaded_ = false;
        owner_.show(kind::video);
    }

private:
    house_ads& owner_;
    ad_call_queue& calls_;
    bool loading_ = false;
    bool loaded_ = false;
};

namespace {

// What a panel does to the game (the clock held, touches kept to the panel) is the outside's: a game's
// record keeps it with the part of the frame it came in, for a replay to do the same there.
void note_effect(const std::string& what) {
    if (game_record::recorder* r = game_record::recorder::active)
        r->arrival("a", std::string("effect ") + game_record::phase_name(engine::get().phase()) + " " + what);
}

}  // namespace

house_ads::house_ads(float video_seconds, ad_panel_texts texts)
    : video_seconds_(video_seconds), texts_(std::move(texts)), video_(std::make_unique<video>(*this, calls_)) {
    // A panel whose scene went (the reward's new game reloads it) comes back on the next scene.
    pump_ = engine::get().add_frame_pump([this] {
        if (!creative_ && !shown_.empty()) build_front();
    });
}

house_ads::~house_ads() {
    engine::get().remove_frame_pump(pump_);
    if (creative_) {
        // The object is only switched off here, not destroyed, so it must lose its owner before
        // the owner goes.
        creative_->detach();
        creative_->object().set_active(false);
        if (engine::get().modal_root() == &creative_->object()) engine::get().set_modal_root(nullptr);
    }
    release();
}

rewarded_video_ad& house_ads::rewarded_video() { return *video_; }

std::unique_ptr<interstitial_ad> house_ads::create_interstitial(const std::string&) {
    return std::make_unique<interstitial>(*this, calls_);
}

void house_ads::show(kind what) {
    // An ad that has to wait keeps its full countdown, since only the front entry is ticked.
    shown_.push_back({what, video_seconds_});
    if (!creative_) build_front();
}

void house_ads::build_front() {
    engine& e = engine::get();
    scene* s = e.current_scene();
    // Without a current scene the ad stays queued, and the frame pump tries again.
    if (shown_.empty() || creative_ || !s) return;
    shown_ad& ad = shown_.front();
    house_panel_text text;
    text.tag = texts_.tag;
    text.title = texts_.title;
    if (ad.what == kind::video) {
        text.body = texts_.video_body;
        text.countdown = true;
    } else {
        text.body = texts_.interstitial_body;
    }
    // The counter rises for a rebuilt panel too, so one ad may appear as house_ad_1 and later as
    // house_ad_2.
    creative_ = &build_house_panel(*s, "house_ad_" + std::to_string(++built_), text, texts_, *this);
    e.set_modal_root(&creative_->object());
    note_effect("modal 1");
    hold();
    // A panel rebuilt after the reward was earned says so at once; otherwise the label stays empty
    // until the first tick.
    if (creative_->countdown) texts_.put(*creative_->countdown, ad.rewarded ? texts_.reward_earned : "");
    // Opening and started belong to the ad, not the panel: a rebuild finds `opened` set and does
    // not raise them again.
    if (!ad.opened && ad.what == kind::video) {
        calls_.post([this] { video_->opening.raise(*video_, {}); });
        calls_.post([this] { video_->started.raise(*video_, {}); });
    }
    ad.opened = true;
}

void house_ads::tick(house_creative& c, bool starting) {
    // A panel that is no longer the current one must not touch the front ad, which may be another.
    if (&c != creative_ || shown_.empty()) return;
    keep_holding();
    engine& e = engine::get();
    // The tick made from the panel's start takes neither the back key nor any time off the
    // countdown.
    if (!starting && e.modal_back_key_down()) {
        close(c);
        return;
    }
    shown_ad& ad = shown_.front();
    if (ad.what != kind::video) return;
    if (!ad.rewarded) {
        e.keep_awake();  // the countdown runs in real time, with the game's clock stopped
        // From 5 seconds with steps of 0.5, the tenth update reaches 0 and earns the reward.
        if (!starting) ad.remaining -= e.unscaled_delta_time();
        if (ad.remaining <= 0.0f) {
            ad.rewarded = true;
            calls_.post([this] { video_->rewarded.raise(*video_, ad_reward{reward_type, reward_amount}); });
        }
    }
    // Rounded up, so 4.2 seconds left reads as 5 and 0.3 as 1; zero is never shown, as the reward
    // text replaces it.
    if (c.countdown)
        texts_.put(*c.countdown, ad.rewarded ? texts_.reward_earned : texts_.countdown(static_cast<int>(std::ceil(ad.remaining))));
}

void house_ads::close(house_creative& c) {
    if (&c != creative_ || shown_.empty()) return;
    // Copied out because the entry is gone after the pop.
    const kind what = shown_.front().what;
    shown_.pop_front();
    // Must be null before build_front below, which does nothing while a panel is set.
    creative_ = nullptr;
    c.detach();
    c.object().set_active(false);
    engine& e = engine::get();
    if (e.modal_root() == &c.object()) {
        e.set_modal_root(nullptr);
        note_effect("modal 0");
    }
    // Raised with or without a reward; a video closed early gets only this event.
    if (what == kind::video) calls_.post([this] { video_->closed.raise(*video_, {}); });
    // With another ad waiting the hold is kept, so the game does not run between two panels.
    if (shown_.empty())
        release();
    else
        build_front();
}

void house_ads::creative_gone(house_creative* c) {
    // The ad itself stays queued, which is what makes the frame pump build it a new panel.
    if (c == creative_) creative_ = nullptr;
}

void house_ads::hold() {
    engine& e = engine::get();
    // Saved only on the first hold. With the game at speed 1.5, a second panel would otherwise
    // save the 0 set by the first, and the game would stay stopped.
    if (!holding_) {
        holding_ = true;
        saved_scale_ = e.time_scale();
        saved_audio_paused_ = audio_paused();
    }
    e.set_time_scale(0.0f);
    note_effect("scale " + game_record::exact(0.0));
    set_audio_paused(true);
}

void house_ads::keep_holding() {
    // Whatever the game asks for under the panel (a new scene sets its own speed) is what it gets
    // back when the panel goes.
    engine& e = engine::get();
    // A speed other than 0 was set by someone else since the hold, so it becomes the one to give
    // back.
    if (e.time_scale() != 0.0f) {
        saved_scale_ = e.time_scale();
        e.set_time_scale(0.0f);
        note_effect("scale " + game_record::exact(0.0));
    }
    if (!audio_paused()) {
        saved_audio_paused_ = false;
        set_audio_paused(true);
    }
}

void house_ads::release() {
    // Lets the destructor call this when no panel ever held the game, without overwriting its
    // speed or audio.
    if (!holding_) return;
    holding_ = false;
    engine::get().set_time_scale(saved_scale_);
    note_effect("scale " + game_record::exact(saved_scale_));
    set_audio_paused(saved_audio_paused_);
}

}  // namespace grumkin
