#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace grumkin {

/// A sound as 16-bit PCM, the channels of a frame interleaved.
struct pcm_clip {
    std::string name;
    int rate = 0;
    int channels = 0;
    /// Meant to repeat without a gap: its last frame runs on into its first.
    bool loop = false;
    std::vector<std::int16_t> samples;

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
};

/// The clips the game makes itself, no sound files needed: the cues "card", "wrongclick", "lost" and
/// "win", and the looping themes "theme_menu" and "theme_game".
const std::vector<std::string>& synthesized_clip_names();

/// Lowest and highest output rate the synthesizer serves, in frames per second.
inline constexpr int min_synth_rate = 11025;
inline constexpr int max_synth_rate = 192000;

/// Synthesizes `name` at `rate` frames per second. One channel gets the stereo mix folded down; with more
/// than two, the mix goes to the first two and the others stay silent. An unknown name, a rate outside
/// [min_synth_rate, max_synth_rate] or a channel count outside 1..8 gives an empty clip.
pcm_clip synthesize_clip(const std::string& name, int rate, int channels);

/// Makes one clip after another as `synthesize_clip` does, reusing its tables and working memory: the cheaper
/// way to make several. Not for use by two threads at once.
class clip_synthesizer {
public:
    clip_synthesizer();
    ~clip_synthesizer();
    clip_synthesizer(const clip_synthesizer&) = delete;
    clip_synthesizer& operator=(const clip_synthesizer&) = delete;

    pcm_clip make(const std::string& name, int rate, int channels);

private:
    struct state;
    std::unique_ptr<state> state_;
};

/// Every clip of `synthesized_clip_names`, in that order.
std::vector<pcm_clip> synthesize_clips(int rate, int channels);

/// The clip as the bytes of a RIFF WAVE file.
std::vector<std::uint8_t> wav_bytes(const pcm_clip& clip);

}  // namespace grumkin
