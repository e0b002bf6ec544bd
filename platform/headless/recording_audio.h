#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace grumkin {

/// One play of a source, as the headless output saw it.
struct played_sound {
    std::string source;  // the source's object name
    std::string clip;
    /// Neither muted nor under the global pause when it started.
    bool audible = true;
};

/// The headless audio output: records every play, in order, so tests can say what was played and heard.
/// It is the process's output while it lives.
class recording_audio final : public audio_backend {
public:
    recording_audio();
    ~recording_audio() override;
    recording_audio(const recording_audio&) = delete;
    recording_audio& operator=(const recording_audio&) = delete;

    const std::vector<played_sound>& played() const { return played_; }
    /// The sources' names of every play, in order.
    std::vector<std::string> sources() const;
    /// The sources' names of the audible plays, in order.
    std::vector<std::string> heard() const;
    void clear() { played_.clear(); }

    void play(const audio_source& source) override;
    void stop(const audio_source&) override {}
    void set_muted(const audio_source&, bool) override {}
    void set_paused(bool) override {}
    void release(std::uint64_t) override {}

private:
    std::vector<played_sound> played_;
};

}  // namespace grumkin
