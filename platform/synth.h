#pragma once

// The synthesizer's building blocks: wavetable oscillators, envelopes, filtered noise, an echo and the
// step from a float mix to PCM. The sounds themselves (which notes, which instruments) are the game's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio_synth.h"

namespace grumkin::synth {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr int table_bits = 12;
inline constexpr int table_size = 1 << table_bits;
inline constexpr int frac_bits = 32 - table_bits;
inline constexpr float frac_scale = 1.0f / static_cast<float>(1u << frac_bits);

/// One cycle of a waveform, with a guard sample for the interpolation.
struct wavetable {
    std::array<float, table_size + 1> v{};

    float at(std::uint32_t phase) const {
        const std::uint32_t i = phase >> frac_bits;
        const float f = static_cast<float>(phase & ((1u << frac_bits) - 1)) * frac_scale;
        return v[i] + f * (v[i + 1] - v[i]);
    }
};

/// A sine cycle.
void build_sine(wavetable& sine);
/// A waveform of the given harmonics' amplitudes, built from `sine` (harmonic k of sample i is
/// sine[k*i mod size]) and scaled to a peak of 1.
void build_harmonics(wavetable& t, const wavetable& sine, std::initializer_list<float> harmonics);

/// The instrument a note is played on: its bright attack fades into a mellow sustain.
struct timbre {
    const wavetable* bright;
    const wavetable* mellow;  // nullptr: the bright one throughout
    float brightness_decay;   // time constant of that fade, seconds
};

/// Half a cosine from 0 to 1 (or 1 to 0) over `length` steps, by rotation: cheap and click-free.
class cos_ramp {
public:
    explicit cos_ramp(std::size_t length);
    /// The next cosine value, starting at 1.
    float next() {
        const double c = c_;
        c_ = c * cd_ - s_ * sd_;
        s_ = s_ * cd_ + c * sd_;
        return static_cast<float>(c);
    }

private:
    double cd_, sd_, c_ = 1.0, s_ = 0.0;
};

/// Memory that one clip's mix after another works in: fresh vectors would be zeroed by the system page by page.
struct scratch {
    std::vector<float> l, r;
};

/// Stereo float mix, on loan from a scratch until it goes. A looping mix wraps: what runs past its end sounds at
/// its start.
struct mix_buffer {
    std::vector<float> l, r;
    bool wrap = false;
    int rate = 0;
    scratch& lender;

    mix_buffer(scratch& s, double seconds, int rate_, bool loop);
    mix_buffer(scratch& s, std::size_t frames, int rate_, bool loop);
    ~mix_buffer();
    mix_buffer(const mix_buffer&) = delete;
    mix_buffer& operator=(const mix_buffer&) = delete;
    std::size_t size() const { return l.size(); }
    std::size_t frame_at(double seconds) const;
};

/// A note's shape: a soft rise, an optional exponential decay, a soft release; the frequency may bend.
struct note {
    double at = 0;             // seconds from the clip's start
    float freq = 440;
    float hold = 0.2f;         // seconds from the start to the release
    float gain = 0.5f;
    float pan = 0;
    float attack = 0.01f;
    float decay = 0;           // time constant, seconds; 0 sustains
    float release = 0.08f;
    float bend_to = 1;         // frequency ratio reached after bend_time
    float bend_time = 0;
};

/// Filtered noise with a note's shape; the band's centre slides from `centre` to `centre_to`.
struct noise_burst {
    note shape;
    float centre = 2000;
    float centre_to = 2000;
    float q = 1.0f;  // damping: higher is broader
    bool high = false;  // above the centre rather than around it
};

/// The frequency of MIDI note `m`.
float midi(int m);

/// Adds `n` played on `t` to the mix.
void play(mix_buffer& mb, const timbre& t, const note& n);
/// Adds `count` held notes (MIDI numbers) of one shape on a single-waveform instrument, as a pad's chord: they
/// share the envelope and the mixing, which makes a chord cost little more than a note. Odd notes take the
/// mirrored pan.
void play_chord(mix_buffer& mb, const wavetable& w, const note& shape, const int* midis, int count);
/// Adds the burst to the mix, drawing its noise from `seed`.
void play(mix_buffer& mb, const noise_burst& b, std::uint32_t& seed);

/// A ping-pong echo whose repeats darken, added in place; on a loop the echoes of its end sound at its start.
void echo(mix_buffer& mb, double delay_seconds, float send, float feedback, float mix);

/// A one-shot's mix, at half a high output rate where that still holds the cues' top; `finish` brings it up.
mix_buffer cue_buffer(scratch& s, double seconds, int rate);
/// A loop's mix, at a whole fraction of the output rate that keeps 14 kHz of it.
mix_buffer theme_buffer(scratch& s, double seconds, int rate);

/// The float mix as 16-bit PCM with its loudest sample at `peak` of full scale, at `rate` (a whole multiple of
/// the mix's rate); a one-shot fades in and out over a few milliseconds so it starts and ends on silence.
pcm_clip finish(std::string name, mix_buffer& mb, int rate, int channels, float peak);
/// `finish` for a loop, at the multiple of its rate nearest below `rate`.
pcm_clip finish_theme(std::string name, mix_buffer& mb, int rate, int channels, float peak);

/// A rate and channel count the synthesizer serves.
bool valid_format(int rate, int channels);
/// Spreads a mono or stereo clip over more channels: the first two carry the sound, the others stay silent.
pcm_clip widen(pcm_clip clip, int channels);

}  // namespace grumkin::synth
