#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

/// Lowest and highest output rate the synthesizer serves, in frames per second.
inline constexpr int min_synth_rate = 11025;
inline constexpr int max_synth_rate = 192000;

/// Makes named clips one after another in a device's format, reusing what it can between them.
class clip_maker {
public:
    virtual ~clip_maker() = default;
    /// The clip `name` at `rate` frames per second in `channels` channels; empty when it knows no such
    /// clip or cannot serve the format.
    virtual pcm_clip make(const std::string& name, int rate, int channels) = 0;
};

/// The clips a sound backend plays, handed to it from above: their names, in the order to make them,
/// and how to get a maker once the device's format is known (the backend drops the maker when done).
struct clip_catalogue {
    std::vector<std::string> names;
    std::function<std::unique_ptr<clip_maker>()> maker;
};

/// The clip as the bytes of a RIFF WAVE file.
std::vector<std::uint8_t> wav_bytes(const pcm_clip& clip);

}  // namespace grumkin
