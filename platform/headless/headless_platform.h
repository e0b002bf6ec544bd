#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace grumkin {

/// Drives the engine without a window: fixed frame durations, touches by object name,
/// and a log that tests can read. Resets the engine when made.
class headless_platform {
public:
    explicit headless_platform(float frame_seconds = 1.0f / 60.0f);
    ~headless_platform();
    headless_platform(const headless_platform&) = delete;
    headless_platform& operator=(const headless_platform&) = delete;

    engine& eng() { return engine::get(); }
    scene& current() { return *engine::get().current_scene(); }
    memory_log& log() { return log_; }
    float frame_seconds() const { return frame_seconds_; }

    void tap(std::string object_name) { engine::get().touch(std::move(object_name)); }
    void step(int frames = 1);
    /// Steps frames until at least `game_seconds` of game time have passed (none at time scale 0).
    void run_for(double game_seconds);

private:
    float frame_seconds_;
    memory_log log_;
};

}  // namespace grumkin
