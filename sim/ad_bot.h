#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/random.h"

namespace grumkin {

/// Plays the player's part in front of an advertisement panel (whatever the engine's modal root
/// holds): it closes each ad either at once or after watching it for `watch_seconds` of real time,
/// chosen at random for each ad.
class ad_bot {
public:
    explicit ad_bot(std::uint64_t seed, float watch_seconds = 6.0f) : random_(seed), watch_seconds_(watch_seconds) {}

    /// True while a panel takes the touches.
    static bool panel_up();
    /// The name of the control that closes the panel up now; empty when none is up.
    static std::string close_control();
    /// Called once a frame: the object to touch now, or nothing (no panel, or still watching).
    std::optional<std::string> next_touch();

    /// No panel was ever up: the next one is a new ad (its panel went with a killed process).
    void forget_panel() {
        deciding_ = true;
        watching_ = false;
    }

    int closed_at_once() const { return closed_at_once_; }
    int watched() const { return watched_; }

private:
    random_source random_;
    float watch_seconds_;
    bool deciding_ = true;  // a panel after a close is a new ad; one rebuilt on a new scene is not
    bool watching_ = false;
    float watched_for_ = 0.0f;
    int closed_at_once_ = 0;
    int watched_ = 0;
};

}  // namespace grumkin
