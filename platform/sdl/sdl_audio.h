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

/// The sound device through SDL's own audio, playing the clips of the catalogue it is given (the game's own) with
/// a mixer of its own: SDL, already loaded for the window, is all it needs. Each source gets a voice (a channel)
/// of its own; a muted source plays on without being heard, and the global pause holds every voice. While it lives
/// it is the process's audio output. Without a device (no driver, no card, no driver's library) it logs one line
/// and stays silent, and the game goes on.
///
/// The clips are synthesized after the device opens, by default off the caller's thread. A source played before
/// its clip is ready gets its channel at once and starts when the clip arrives, at the latest in the first `update`
/// after that; a `stop` or `release` meanwhile cancels it. Call everything but the device's callback from the
/// thread that made this object, `update` once a frame.
class sdl_audio final : public audio_backend {
public:
    /// Starts SDL's audio and opens the device, asking for `rate` frames per second in stereo 16-bit, then has the
    /// catalogue's clips made in the format the device got, the way `rendering` says. SDL_AUDIODRIVER picks the
    /// driver ("dummy" needs no sound card).
    explicit sdl_audio(clip_catalogue clips, int rate = 48000, clip_rendering rendering = default_clip_rendering);
    ~sdl_audio() override;
    sdl_audio(const sdl_audio&) = delete;
    sdl_audio& operator=(const sdl_audio&) = delete;

    /// A device was opened: the sounds are played.
    bool is_open() const { return device_ != 0; }
    /// The device's format, 0 when none was opened.
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// The channel of `source_id`, -1 when the source has none (never played, or released).
    int channel_of(std::uint64_t source_id) const;
    /// What a channel does now: it plays a clip (held or not, heard or not), is held by the pause, is muted.
    bool playing(int channel) const;
    bool paused(int channel) const;
    bool muted(int channel) const;

    /// Takes the clips synthesized since the last call and starts the sources waiting for them; renders the
    /// next clip when they are made between frames. Once a frame.
    void update();
    /// Every clip is synthesized and taken (no source waits any more).
    bool clips_ready() const { return taken_ == clips_.size(); }
    /// The clips taken so far and the bytes their samples hold, for `--stats`.
    std::size_t clips_taken() const { return taken_; }
    std::size_t clip_bytes() const {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < taken_; ++i) bytes += clips_[i].pcm.samples.size() * sizeof(std::int16_t);
        return bytes;
    }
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
        pcm_clip pcm;  // the voices play from these samples; written by the renderer until it is counted rendered
        bool usable = false;  // taken, in the device's format and not empty
    };
    struct waiting {
        std::size_t clip;
        bool loop;
    };
    /// One channel, read by the device's callback: change it only under the device's lock.
    struct voice {
        const std::int16_t* samples = nullptr;  // null: silent
        std::size_t length = 0;                 // in samples
        std::size_t at = 0;
        bool loop = false;
        bool muted = false;
        bool paused = false;
    };

    static void mix(void* self, std::uint8_t* stream, int bytes);
    int channel_for(std::uint64_t source_id);
    void close();
    void render_next();
    void take_rendered();
    void start(int channel, const clip& c, bool loop);
    void halt(int channel);

    clip_rendering rendering_;

    std::uint32_t device_ = 0;
    bool sdl_started_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::vector<clip> clips_;  // in the order they are rendered; the vector itself never changes once rendering starts
    std::atomic<std::size_t> rendered_{0};  // clips_[i].pcm for i below this are complete and the renderer's no more
    std::size_t taken_ = 0;                 // clips looked at since they were rendered
    std::atomic<bool> cancel_{false};
    std::unordered_map<std::uint64_t, waiting> waiting_;  // source id -> the play that waits for its clip
    std::unordered_map<std::uint64_t, int> voices_;  // source id -> channel
    std::vector<voice> channels_in_use_;  // by channel; grows under the device's lock
    std::vector<int> free_channels_;
    std::vector<std::int32_t> sum_;  // the callback's own
    std::set<std::string> missing_logged_;
    std::unique_ptr<clip_maker> synth_;  // the renderer's; only it touches this while it runs
#ifdef GRUMKIN_AUDIO_THREADS
    std::thread worker_;
#endif
};

}  // namespace grumkin
