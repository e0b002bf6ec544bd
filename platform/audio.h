#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/component.h"

namespace grumkin {

/// A sound source on a scene object: one clip (an asset name that the output resolves), played on demand.
/// A muted source, and every source while the process's audio is paused, plays without being heard.
class audio_source final : public component {
public:
    explicit audio_source(std::string clip = {}) : clip_(std::move(clip)), id_(++last_id_) {}
    ~audio_source() override;

    const std::string& clip() const { return clip_; }
    void set_clip(std::string clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    void set_loop(bool loop) { loop_ = loop; }
    /// Plays the clip when the component starts, as a scene's theme music does.
    bool play_on_start() const { return play_on_start_; }
    void set_play_on_start(bool p) { play_on_start_ = p; }

    /// Starts the clip from its beginning, cutting off what this source was playing.
    void play();
    void stop();

    bool muted() const { return muted_; }
    void mute() { set_muted(true); }
    void unmute() { set_muted(false); }
    /// Takes effect at once, also on a clip that is playing.
    void set_muted(bool muted);

    /// The name of the source's object, which tells the sounds apart.
    const std::string& name() const;
    /// Unique in the process, never reused.
    std::uint64_t id() const { return id_; }

    void start() override;

private:
    std::string clip_;
    bool loop_ = false;
    bool play_on_start_ = false;
    bool muted_ = false;
    std::uint64_t id_;
    static inline std::uint64_t last_id_ = 0;
};

/// Where the sources' sounds go: the sound device, or the headless recorder. A backend keeps one voice per
/// source (by `id`); paused audio keeps its place and goes on when the pause ends.
class audio_backend {
public:
    virtual ~audio_backend() = default;
    /// `source` starts its clip from the beginning; its `muted()`, `loop()` and the global pause are current.
    virtual void play(const audio_source& source) = 0;
    virtual void stop(const audio_source& source) = 0;
    virtual void set_muted(const audio_source& source, bool muted) = 0;
    /// The global pause went on or off.
    virtual void set_paused(bool paused) = 0;
    /// The source is being destroyed: its voice ends and its id is not seen again.
    virtual void release(std::uint64_t source_id) = 0;
};

/// The process's audio output; a silent one until a backend is set.
audio_backend& audio_output();
/// Makes `backend` (not owned) the output; nullptr brings back the silent one.
void set_audio_output(audio_backend* backend);

class scene;

/// Plays again, into the output set now, what the sources of `s` that play on start began into the one before (the
/// silent one, for an output opened after the scene's first frame): the theme starts then, muted or not as its
/// source is.
void play_again_on_start_sources(const scene& s);

/// The global audio pause: while on, no source of the process is heard. It lasts across scene loads.
bool audio_paused();
void set_audio_paused(bool paused);

}  // namespace grumkin
