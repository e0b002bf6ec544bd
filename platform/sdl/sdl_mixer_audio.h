#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define GRUMKIN_AUDIO_THREADS 1
#include <thread>
#endif

#include "platform/audio.h"
#include "platform/audio_synth.h"

struct Mix_Chunk;

namespace grumkin {

/// When the clips are synthesized: none of the ways makes the caller wait long before its first frame.
enum class clip_rendering {
    background,      ///< on a thread of its own, started by the constructor
    between_frames,  ///< one clip per `update`, on the caller's thread (a build without threads)
    at_once,         ///< all in the constructor
};

#ifdef GRUMKIN_AUDIO_THREADS
inline constexpr clip_rendering default_clip_rendering = clip_rendering::background;
#else
inline constexpr clip_rendering default_clip_rendering = clip_rendering::between_frames;
#endif

/// The sound device through SDL_mixer, playing the clips of the catalogue it is given (the game's own).
/// Each source gets a mixer channel of its own; a muted source plays at volume 0, and the global pause pauses
/// every channel. While it lives it is the process's audio output. Without a device (no driver, no card) it
/// logs one line and stays silent, and the game goes on.
///
/// The clips are synthesized after the device opens, by default off the caller's thread. A source played before
/// its clip is ready gets its channel (and its volume) at once and starts when the clip arrives, at the latest in
/// the first `update` after that; a `stop` or `release` meanwhile cancels it. Every SDL_mixer call stays on the
/// thread that made this object: call `update` from there once a frame.
class sdl_mixer_audio final : public audio_backend {
public:
    /// Starts SDL's audio and opens the device, asking for `rate` frames per second in stereo, then has the
    /// catalogue's clips made in the format the device got, the way `rendering` says. SDL_AUDIODRIVER picks the
    /// driver ("dummy" needs no sound card).
    explicit sdl_mixer_audio(clip_catalogue clips, int rate = 48000,
                             clip_rendering rendering = default_clip_rendering);
    ~sdl_mixer_audio() override;
    sdl_mixer_audio(const sdl_mixer_audio&) = delete;
    sdl_mixer_audio& operator=(const sdl_mixer_audio&) = delete;

    /// A device was opened: the sounds are played.
    bool is_open() const { return open_; }
    /// The device's format, 0 when none was opened.
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// The mixer channel of `source_id`, -1 when the source has none (never played, or released).
    int channel_of(std::uint64_t source_id) const;

    /// Takes the clips synthesized since the last call and starts the sources waiting for them; renders the
    /// next clip when they are made between frames. Once a frame.
    void update();
    /// Every clip is synthesized and taken (no source waits any more).
    bool clips_ready() const { return taken_ == clips_.size(); }
    /// Waits until `clips_ready`, rendering what is left here if need be; for tools and tests.
    void wait_for_clips();

    void play(const audio_source& source) override;
    void stop(const audio_source& source) override;
    void set_muted(const audio_source& source, bool muted) override;
    void set_paused(bool paused) override;
    void release(std::uint64_t source_id) override;

private:
    struct clip {
        std::string name;
        pcm_clip pcm;  // the chunk plays from these samples; written by the renderer until it is counted rendered
        Mix_Chunk* chunk = nullptr;
    };
    struct waiting {
        std::size_t clip;
        bool loop;
    };

    int channel_for(std::uint64_t source_id);
    void close();
    void render_next();
    void take_rendered();
    void start(int channel, const clip& c, bool loop);

    clip_rendering rendering_;

    bool open_ = false;
    bool sdl_started_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<clip> clips_;  // in the order they are rendered; the vector itself never changes once rendering starts
    std::atomic<std::size_t> rendered_{0};  // clips_[i].pcm for i below this are complete and the renderer's no more
    std::size_t taken_ = 0;                 // clips whose chunk is made
    std::atomic<bool> cancel_{false};
    std::unordered_map<std::uint64_t, waiting> waiting_;  // source id -> the play that waits for its clip
    std::unordered_map<std::uint64_t, int> voices_;  // source id -> mixer channel
    std::vector<int> free_channels_;
    int used_channels_ = 0;
    std::set<std::string> missing_logged_;
    std::unique_ptr<clip_maker> synth_;  // the renderer's; only it touches this while it runs
#ifdef GRUMKIN_AUDIO_THREADS
    std::thread worker_;
#endif
};

}  // namespace grumkin
