/*
 * Renders notes, chords and noise bursts by adding them to a stereo float mix, and builds the
 * wavetables and mix buffers they use. Each voice turns its shape into an envelope counted in
 * steps and its pan into two gains, then walks the mix in short blocks. Slow-moving values are
 * computed once per block, and the envelope is joined by straight lines between block ends. The
 * sine table must be filled before a harmonic table is built from it.
 */
#include <algorithm>
#include <cmath>

#include "platform/synth.h"

namespace grumkin::synth {

// The loop runs to table_size inclusive to fill the guard sample, which `at` reads as v[i + 1] at
// the last index.
void build_sine(wavetable& sine) {
    for (int i = 0; i <= table_size; ++i) sine.v[i] = static_cast<float>(std::sin(2.0 * pi * i / table_size));
}

void build_harmonics(wavetable& t, const wavetable& sine, std::initializer_list<float> harmonics) {
    float peak = 0.0f;
    for (int i = 0; i < table_size; ++i) {
        float s = 0.0f;
        int k = 1;
        // The mask stands in for the modulo because table_size is a power of two: harmonic 3 at i
        // = 2000 reads index 6000 & 4095 = 1904.
        for (float a : harmonics) s += a * sine.v[(static_cast<long>(k++) * i) & (table_size - 1)];
        t.v[i] = s;
        peak = std::max(peak, std::fabs(s));
    }
    // Needs a waveform that is not all zero, as its peak is the divisor.
    for (int i = 0; i < table_size; ++i) t.v[i] /= peak;
    t.v[table_size] = t.v[0];
}

// Each step turns by pi / length, so length 4 yields 1, 0.71, 0, -0.71, -1. The length must not be
// 0.
cos_ramp::cos_ramp(std::size_t length)
    : cd_(std::cos(pi / static_cast<double>(length))), sd_(std::sin(pi / static_cast<double>(length))) {}

mix_buffer::mix_buffer(scratch& s, double seconds, int rate_, bool loop)
    : mix_buffer(s, static_cast<std::size_t>(std::llround(seconds * rate_)), rate_, loop) {}

// Swapping takes over the scratch's memory and `assign` zeroes it, reusing the capacity where it
// suffices. Until the destructor swaps it back, the scratch has nothing to lend a second mix.
mix_buffer::mix_buffer(scratch& s, std::size_t frames, int rate_, bool loop) : wrap(loop), rate(rate_), lender(s) {
    l.swap(s.l);
    r.swap(s.r);
    l.assign(frames, 0.0f);
    r.assign(frames, 0.0f);
}

mix_buffer::~mix_buffer() {
    l.swap(lender.l);
    r.swap(lender.r);
}

// Negative times count as 0. On a 2 s loop at 1000 frames a second, 2.5 s gives frame 500; a
// one-shot may get a frame past its end, which `for_blocks` then skips.
std::size_t mix_buffer::frame_at(double seconds) const {
    const auto f = static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * rate));
    return wrap ? f % size() : f;
}

float midi(int m) { return static_cast<float>(440.0 * std::pow(2.0, (m - 69) / 12.0)); }

namespace {

/// Equal-power gains of a pan position in [-1, 1].
void pan_gains(float pan, float gain, float& gl, float& gr) {
    // Pan -1 gives angle 0 (left only), 0 gives pi/4 (about 0.71 on both sides) and 1 gives pi/2
    // (right only), so the squares of the gains keep the same sum.
    const double a = (static_cast<double>(pan) + 1.0) * pi / 4.0;
    gl = gain * static_cast<float>(std::cos(a));
    gr = gain * static_cast<float>(std::sin(a));
}

/// A note's level at any step, in closed form: the voices evaluate it once per block and interpolate.
struct envelope {
    double attack, hold, release, decay;  // in steps; decay 0 sustains

    // `hold` reads `attack`, so `attack` must stay declared before it. Hold is at least the
    // attack, so the rise completes before the release begins, and the minimum of one step keeps
    // the divisions in `at` defined.
    envelope(const note& n, int rate)
        : attack(std::max(1.0, static_cast<double>(n.attack) * rate)),
          hold(std::max(attack, static_cast<double>(n.hold) * rate)),
          release(std::max(1.0, static_cast<double>(n.release) * rate)),
          decay(n.decay > 0 ? static_cast<double>(n.decay) * rate : 0.0) {}
    // The extra step puts the end of the last block past hold + release, where `at` returns 0, so
    // the note fades fully out.
    std::size_t length() const { return static_cast<std::size_t>(hold + release) + 1; }
    float at(double i) const {
        double v = decay > 0 ? std::exp(-i / decay) : 1.0;
        if (i < attack) v *= 0.5 - 0.5 * std::cos(pi * i / attack);
        if (i >= hold) v *= i >= hold + release ? 0.0 : 0.5 + 0.5 * std::cos(pi * (i - hold) / release);
        return static_cast<float>(v);
    }
};

constexpr std::size_t block = 32;

/// Calls `run(pos, count, first_step)` for the stretches of `length` steps from `start` that lie in the
/// buffer, a block at most each; a looping buffer wraps, a one-shot cuts off at its end.
template <class Run>
void for_blocks(const mix_buffer& mb, std::size_t start, std::size_t length, Run run) {
    const std::size_t size = mb.size();
    std::size_t pos = start, i = 0;
    while (i < length) {
        if (pos >= size) {
            if (!mb.wrap) return;
            pos = 0;
        }
        // With 100 frames, start 90 and length 50, a loop gets runs of 10 at 90, 32 at 0 and 8 at
        // 32; a one-shot gets just the first.
        const std::size_t count = std::min({block, length - i, size - pos});
        run(pos, count, i);
        pos += count;
        i += count;
    }
}

}  // namespace

void play(mix_buffer& mb, const timbre& t, const note& n) {
    const envelope env(n, mb.rate);
    float gl, gr;
    pan_gains(n.pan, n.gain, gl, gr);
    // A whole cycle is 2^32 phase units, so unsigned overflow wraps the phase by itself. At 44100
    // Hz, a 440 Hz note advances 42852281 per frame.
    const double cycle = 4294967296.0 / mb.rate;
    const double bend_steps = static_cast<double>(n.bend_time) * mb.rate;
    const double bright_decay = t.mellow ? static_cast<double>(t.brightness_decay) * mb.rate : 1.0;
    float* l = mb.l.data();
    float* r = mb.r.data();
    std::uint32_t phase = 0;
    auto inc = static_cast<std::uint32_t>(n.freq * cycle);
    float e = 0.0f, b = 1.0f;
    for_blocks(mb, mb.frame_at(n.at), env.length(), [&](std::size_t pos, std::size_t count, std::size_t first) {
        const double i1 = static_cast<double>(first + count);
        // The bend is even in pitch, not in hertz: with bend_to 2, halfway through gives 1.41
        // times the frequency. Once bend_time has passed, the last increment stays.
        if (bend_steps > 0 && static_cast<double>(first) < bend_steps)
            inc = static_cast<std::uint32_t>(
                n.freq * std::pow(static_cast<double>(n.bend_to), static_cast<double>(first) / bend_steps) * cycle);
        const float e1 = env.at(i1);
        const float de = (e1 - e) / static_cast<float>(count);
        if (!t.mellow) {
            for (std::size_t k = 0; k < count; ++k, phase += inc, e += de) {
                const float v = t.bright->at(phase) * e;
                l[pos + k] += gl * v;
                r[pos + k] += gr * v;
            }
        } else {
            const auto b1 = static_cast<float>(std::exp(-i1 / bright_decay));
            const float db = (b1 - b) / static_cast<float>(count);
            for (std::size_t k = 0; k < count; ++k, phase += inc, e += de, b += db) {
                const float m = t.mellow->at(phase);
                // b falls from 1 (all bright) towards 0 (all mellow).
                const float v = (m + b * (t.bright->at(phase) - m)) * e;
                l[pos + k] += gl * v;
                r[pos + k] += gr * v;
            }
            b = b1;
        }
        // Restarting from the exact value keeps the rounding of the repeated additions from
        // building up across blocks.
        e = e1;
    });
}

namespace {

/// `N` voices, so their phases stay in registers.
template <int N>
void play_chord(mix_buffer& mb, const wavetable& w, const note& shape, const int* midis) {
    const envelope env(shape, mb.rate);
    const double cycle = 4294967296.0 / mb.rate;
    std::uint32_t phase[N] = {}, inc[N] = {};
    float gl[N] = {}, gr[N] = {};
    for (int v = 0; v < N; ++v) {
        inc[v] = static_cast<std::uint32_t>(440.0 * std::pow(2.0, (midis[v] - 69) / 12.0) * cycle);
        pan_gains(midis[v] % 2 ? -shape.pan : shape.pan, shape.gain, gl[v], gr[v]);
    }
    float* l = mb.l.data();
    float* r = mb.r.data();
    float e = 0.0f;
    for_blocks(mb, mb.frame_at(shape.at), env.length(), [&](std::size_t pos, std::size_t n, std::size_t first) {
        const float e1 = env.at(static_cast<double>(first + n));
        const float de = (e1 - e) / static_cast<float>(n);
        for (std::size_t k = 0; k < n; ++k, e += de) {
            float vl = 0.0f, vr = 0.0f;
            for (int v = 0; v < N; ++v) {
                const float x = w.at(phase[v]);
                phase[v] += inc[v];
                vl += gl[v] * x;
                vr += gr[v] * x;
            }
            l[pos + k] += e * vl;
            r[pos + k] += e * vr;
        }
        e = e1;
    });
}

}  // namespace

void play_chord(mix_buffer& mb, const wavetable& w, const note& shape, const int* midis, int count) {
    // A count outside 1 to 3 plays four voices, so `midis` must then hold at least four numbers.
    switch (count) {
        case 1: return play_chord<1>(mb, w, shape, midis);
        case 2: return play_chord<2>(mb, w, shape, midis);
        case 3: return play_chord<3>(mb, w, shape, midis);
        default: return play_chord<4>(mb, w, shape, midis);
    }
}

// The generator advances the caller's seed once per frame rendered, so the next burst gets
// different noise. The seed must not be 0, which the shifts would leave at 0.
void play(mix_buffer& mb, const noise_burst& b, std::uint32_t& seed) {
    const envelope env(b.shape, mb.rate);
    float gl, gr;
    pan_gains(b.shape.pan, b.shape.gain, gl, gr);
    const std::size_t length = env.length();
    const double top = mb.rate / 8.0;  // the filter stays stable below this
    const double f0 = std::min<double>(b.centre, top), f1 = std::min<double>(b.centre_to, top);
    float low = 0, band = 0, e = 0;
    for_blocks(mb, mb.frame_at(b.shape.at), length, [&](std::size_t pos, std::size_t count, std::size_t first) {
        const double i0 = static_cast<double>(first), i1 = i0 + static_cast<double>(count);
        // The centre slides by equal ratios, from 1000 to 4000 Hz passing 2000 halfway, so both
        // centres must be above 0.
        const double fc = f0 * std::pow(f1 / f0, i0 / static_cast<double>(length));
        const float f = static_cast<float>(2.0 * std::sin(pi * fc / mb.rate));
        const float e1 = env.at(i1);
        const float de = (e1 - e) / static_cast<float>(count);
        for (std::size_t k = 0; k < count; ++k, e += de) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const float white = static_cast<float>(static_cast<std::int32_t>(seed)) * (1.0f / 2147483648.0f);
            // The order matters: `low` takes the previous frame's band, `high` the new low, and
            // `band` the new high.
            low += f * band;
            const float high = white - low - b.q * band;
            band += f * high;
            const float v = (b.high ? high : band) * e;
            mb.l[pos + k] += gl * v;
            mb.r[pos + k] += gr * v;
        }
        e = e1;
    });
}
}  // namespace grumkin::synth
