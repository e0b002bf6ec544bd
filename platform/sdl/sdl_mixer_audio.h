#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_synth.h"

struct Mix_Chunk;

namespace grumkin {

/// The sound device through SDL_mixer, playing the clips the game synthesizes (see `synthesized_clip_names`).
/// Each source gets a mixer channel of its own; a muted source plays at volume 0, and the global pause pauses
/// every channel. While it lives it is the process's audio output. Without a device (no driver, no card) it
/// logs one line and stays silent, and the game goes on.
class sdl_mixer_audio final : public audio_backend {
public:
    /// Starts SDL's audio and opens the device, asking for `rate` frames per second in stereo, then synthesizes
    /// the clips in the format the device got. SDL_AUDIODRIVER picks the driver ("dummy" needs no sound card).
    explicit sdl_mixer_audio(int rate = 48000);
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

    void play(const audio_source& source) override;
    void stop(const audio_source& source) override;
    void set_muted(const audio_source& source, bool muted) override;
    void set_paused(bool paused) override;
    void release(std::uint64_t source_id) override;

private:
    struct clip {
        pcm_clip pcm;  // the chunk plays from these samples
        Mix_Chunk* chunk = nullptr;
    };

    int channel_for(std::uint64_t source_id);
    void close();

    bool open_ = false;
    bool sdl_started_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::unordered_map<std::string, clip> clips_;
    std::unordered_map<std::uint64_t, int> voices_;  // source id -> mixer channel
    std::vector<int> free_channels_;
    int used_channels_ = 0;
    std::set<std::string> missing_logged_;
};

}  // namespace grumkin
