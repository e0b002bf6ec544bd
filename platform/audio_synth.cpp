#include "platform/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace grumkin {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int table_bits = 12;
constexpr int table_size = 1 << table_bits;
constexpr int frac_bits = 32 - table_bits;
constexpr float frac_scale = 1.0f / static_cast<float>(1u << frac_bits);

/// One cycle of a waveform, with a guard sample for the interpolation.
struct wavetable {
    std::array<float, table_size + 1> v{};

    float at(std::uint32_t phase) const {
        const std::uint32_t i = phase >> frac_bits;
        const float f = static_cast<float>(phase & ((1u << frac_bits) - 1)) * frac_scale;
        return v[i] + f * (v[i + 1] - v[i]);
    }
};

/// The waveforms of the instruments, built from one sine cycle: harmonic k of sample i is sine[k*i mod size].
struct wavetables {
    wavetable sine, keys_bright, keys_mellow, bell_bright, bell_mellow, reed_bright, reed_mellow, pad, bass;

    wavetables() {
        for (int i = 0; i <= table_size; ++i) sine.v[i] = static_cast<float>(std::sin(2.0 * pi * i / table_size));
        build(keys_bright, {1.0f, 0.45f, 0.2f, 0.1f, 0.05f, 0.025f});
        build(keys_mellow, {1.0f, 0.12f, 0.03f});
        build(bell_bright, {1.0f, 0.55f, 0.35f, 0.2f, 0.12f, 0.07f, 0.04f});
        build(bell_mellow, {1.0f, 0.2f, 0.08f});
        build(reed_bright, {1.0f, 0.12f, 0.3f, 0.04f, 0.1f});
        build(reed_mellow, {1.0f, 0.05f, 0.08f});
        build(pad, {1.0f, 0.22f, 0.1f, 0.04f});
        build(bass, {1.0f, 0.3f, 0.07f});
    }

private:
    void build(wavetable& t, std::initializer_list<float> harmonics) {
        float peak = 0.0f;
        for (int i = 0; i < table_size; ++i) {
            float s = 0.0f;
            int k = 1;
            for (float a : harmonics) s += a * sine.v[(static_cast<long>(k++) * i) & (table_size - 1)];
            t.v[i] = s;
            peak = std::max(peak, std::fabs(s));
        }
        for (int i = 0; i < table_size; ++i) t.v[i] /= peak;
        t.v[table_size] = t.v[0];
    }
};

/// The instrument a note is played on: its bright attack fades into a mellow sustain.
struct timbre {
    const wavetable* bright;
    const wavetable* mellow;  // nullptr: the bright one throughout
    float brightness_decay;   // time constant of that fade, seconds
};

/// Half a cosine from 0 to 1 (or 1 to 0) over `length` steps, by rotation: cheap and click-free.
class cos_ramp {
public:
    explicit cos_ramp(std::size_t length)
        : cd_(std::cos(pi / static_cast<double>(length))), sd_(std::sin(pi / static_cast<double>(length))) {}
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

    mix_buffer(scratch& s, double seconds, int rate_, bool loop)
        : mix_buffer(s, static_cast<std::size_t>(std::llround(seconds * rate_)), rate_, loop) {}
    mix_buffer(scratch& s, std::size_t frames, int rate_, bool loop) : wrap(loop), rate(rate_), lender(s) {
        l.swap(s.l);
        r.swap(s.r);
        l.assign(frames, 0.0f);
        r.assign(frames, 0.0f);
    }
    ~mix_buffer() {
        l.swap(lender.l);
        r.swap(lender.r);
    }
    mix_buffer(const mix_buffer&) = delete;
    mix_buffer& operator=(const mix_buffer&) = delete;
    std::size_t size() const { return l.size(); }
    std::size_t frame_at(double seconds) const {
        const auto f = static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * rate));
        return wrap ? f % size() : f;
    }
};

/// Equal-power gains of a pan position in [-1, 1].
void pan_gains(float pan, float gain, float& gl, float& gr) {
    const double a = (static_cast<double>(pan) + 1.0) * pi / 4.0;
    gl = gain * static_cast<float>(std::cos(a));
    gr = gain * static_cast<float>(std::sin(a));
}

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

/// A note's level at any step, in closed form: the voices evaluate it once per block and interpolate.
struct envelope {
    double attack, hold, release, decay;  // in steps; decay 0 sustains

    envelope(const note& n, int rate)
        : attack(std::max(1.0, static_cast<double>(n.attack) * rate)),
          hold(std::max(attack, static_cast<double>(n.hold) * rate)),
          release(std::max(1.0, static_cast<double>(n.release) * rate)),
          decay(n.decay > 0 ? static_cast<double>(n.decay) * rate : 0.0) {}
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
        const std::size_t count = std::min({block, length - i, size - pos});
        run(pos, count, i);
        pos += count;
        i += count;
    }
}

void play(mix_buffer& mb, const timbre& t, const note& n) {
    const envelope env(n, mb.rate);
    float gl, gr;
    pan_gains(n.pan, n.gain, gl, gr);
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
                const float v = (m + b * (t.bright->at(phase) - m)) * e;
                l[pos + k] += gl * v;
                r[pos + k] += gr * v;
            }
            b = b1;
        }
        e = e1;
    });
}

/// Held notes of one shape on a single-waveform instrument, as a pad's chord: they share the envelope and
/// the mixing, which makes a chord cost little more than a note. `N` voices, so their phases stay in registers.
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

void play_chord(mix_buffer& mb, const wavetable& w, const note& shape, const int* midis, int count) {
    switch (count) {
        case 1: return play_chord<1>(mb, w, shape, midis);
        case 2: return play_chord<2>(mb, w, shape, midis);
        case 3: return play_chord<3>(mb, w, shape, midis);
        default: return play_chord<4>(mb, w, shape, midis);
    }
}

/// Filtered noise with a note's shape; the band's centre slides from `centre` to `centre_to`.
struct noise_burst {
    note shape;
    float centre = 2000;
    float centre_to = 2000;
    float q = 1.0f;  // damping: higher is broader
    bool high = false;  // above the centre rather than around it
};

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
        const double fc = f0 * std::pow(f1 / f0, i0 / static_cast<double>(length));
        const float f = static_cast<float>(2.0 * std::sin(pi * fc / mb.rate));
        const float e1 = env.at(i1);
        const float de = (e1 - e) / static_cast<float>(count);
        for (std::size_t k = 0; k < count; ++k, e += de) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            const float white = static_cast<float>(static_cast<std::int32_t>(seed)) * (1.0f / 2147483648.0f);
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

/// A ping-pong echo whose repeats darken (a two-tap average in the loop), added in place. On a loop, the echoes of the end sound at its
/// start: the recursion first runs over the loop's last stretch, long enough for the echoes before it to have
/// died away, and goes on from there round the whole loop, so the filters' state meets itself at the loop point.
void echo(mix_buffer& mb, double delay_seconds, float send, float feedback, float mix) {
    const std::size_t n = mb.size();
    const auto d = static_cast<std::size_t>(delay_seconds * mb.rate);
    if (d == 0 || d >= n) return;
    // Rings of the last d steps: the dry signal and both sides' echo.
    std::vector<float> dry(d, 0.0f), wl(d, 0.0f), wr(d, 0.0f);
    std::size_t at = 0, before = d - 1;
    const float s2 = 0.5f * send, f2 = 0.5f * feedback;
    auto step = [&](std::size_t i, bool write) {
        const float sl = s2 * (dry[at] + dry[before]) + f2 * (wr[at] + wr[before]);
        const float sr = f2 * (wl[at] + wl[before]);
        before = at;
        dry[at] = 0.5f * (mb.l[i] + mb.r[i]);
        wl[at] = sl;
        wr[at] = sr;
        if (++at == d) at = 0;
        if (write) {
            mb.l[i] += mix * sl;
            mb.r[i] += mix * sr;
        }
    };
    if (mb.wrap)
        for (std::size_t i = n - std::min(n, 8 * d); i < n; ++i) step(i, false);
    for (std::size_t i = 0; i < n; ++i) step(i, true);
}

float midi(int m) { return static_cast<float>(440.0 * std::pow(2.0, (m - 69) / 12.0)); }

/// Calls `f(frame, left, right)` for every frame of a mix at `Factor` times its rate: the frames between two old
/// ones by four-point interpolation, round a loop; a one-shot ends on its last old frame.
template <int Factor, class F>
void each_frame_up(const mix_buffer& mb, F f) {
    const std::size_t n = mb.size();
    const float* l = mb.l.data();
    const float* r = mb.r.data();
    float w[Factor][4];  // Lagrange weights of the points i-1, i, i+1, i+2 at i + j/Factor
    for (int j = 0; j < Factor; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(Factor);
        w[j][0] = -t * (t - 1) * (t - 2) / 6;
        w[j][1] = (t + 1) * (t - 1) * (t - 2) / 2;
        w[j][2] = -(t + 1) * t * (t - 2) / 2;
        w[j][3] = (t + 1) * t * (t - 1) / 6;
    }
    const std::size_t last = mb.wrap ? n : n - 1;
    for (std::size_t i = 0; i < last; ++i) {
        std::size_t p = i > 0 ? i - 1 : n - 1, q = i + 1 < n ? i + 1 : i + 1 - n, s = i + 2 < n ? i + 2 : i + 2 - n;
        if (!mb.wrap) {  // a one-shot has silence around it, not its other end
            p = i > 0 ? i - 1 : 0;
            s = std::min(i + 2, n - 1);
        }
        const std::size_t at = Factor * i;
        f(at, l[i], r[i]);
        for (int j = 1; j < Factor; ++j)
            f(at + j, w[j][0] * l[p] + w[j][1] * l[i] + w[j][2] * l[q] + w[j][3] * l[s],
              w[j][0] * r[p] + w[j][1] * r[i] + w[j][2] * r[q] + w[j][3] * r[s]);
    }
    if (!mb.wrap) f(Factor * (n - 1), l[n - 1], r[n - 1]);
}

/// How many frames a mix of `n` makes at `factor` times its rate.
std::size_t frames_at(std::size_t n, int factor, bool wrap) {
    if (factor <= 1 || n < 3) return n;
    const auto f = static_cast<std::size_t>(factor);
    return wrap ? n * f : (n - 1) * f + 1;
}

/// Calls `f(frame, left, right)` for every frame of a mix at `factor` (1 to 3) times its rate.
template <class F>
void each_frame(const mix_buffer& mb, int factor, F f) {
    if (factor == 3 && mb.size() >= 3) return each_frame_up<3>(mb, f);
    if (factor == 2 && mb.size() >= 3) return each_frame_up<2>(mb, f);
    for (std::size_t i = 0; i < mb.size(); ++i) f(i, mb.l[i], mb.r[i]);
}

/// The float mix as 16-bit PCM with its loudest sample at `peak` of full scale, at `rate` (a whole multiple of a
/// loop's rate); a one-shot fades in and out over a few milliseconds so it starts and ends on silence.
pcm_clip finish(std::string name, mix_buffer& mb, int rate, int channels, float peak) {
    const std::size_t n = mb.size();
    const int up = rate / mb.rate;
    if (!mb.wrap && n >= 8) {
        const std::size_t in = std::min<std::size_t>(n / 2, static_cast<std::size_t>(0.002 * mb.rate) + 2);
        const std::size_t out = std::min<std::size_t>(n / 2, static_cast<std::size_t>(0.006 * mb.rate) + 2);
        cos_ramp rise(in - 1), fall(out - 1);
        for (std::size_t i = 0; i < in; ++i) {
            const float g = 0.5f - 0.5f * rise.next();
            mb.l[i] *= g;
            mb.r[i] *= g;
        }
        for (std::size_t i = n - out; i < n; ++i) {
            const float g = 0.5f + 0.5f * fall.next();
            mb.l[i] *= g;
            mb.r[i] *= g;
        }
    }
    if (channels == 1)
        for (std::size_t i = 0; i < n; ++i) mb.l[i] = 0.5f * (mb.l[i] + mb.r[i]);
    float loudest = 0.0f;
    // At the mix's own rate: the interpolated frames between may overshoot a little, which the headroom absorbs.
    for (std::size_t i = 0; i < n; ++i) {
        loudest = std::max(loudest, std::fabs(mb.l[i]));
        if (channels > 1) loudest = std::max(loudest, std::fabs(mb.r[i]));
    }
    const float scale = loudest > 0.0f ? peak * 32767.0f / loudest : 0.0f;
    pcm_clip clip;
    clip.name = std::move(name);
    clip.rate = rate;
    clip.channels = channels;
    clip.loop = mb.wrap;
    const std::size_t frames = frames_at(n, up, mb.wrap);
    clip.samples.assign(frames * static_cast<std::size_t>(channels), 0);
    std::int16_t* pcm = clip.samples.data();
    // Rounds by truncating a positive number: the sign of a sample is no branch to mispredict.
    auto to_pcm = [scale](float v) {
        const float x = std::min(std::max(v * scale, -32767.0f), 32767.0f) + 32768.5f;
        return static_cast<std::int16_t>(static_cast<int>(x) - 32768);
    };
    if (channels == 1)
        each_frame(mb, up, [&](std::size_t i, float v, float) { pcm[i] = to_pcm(v); });
    else
        each_frame(mb, up, [&](std::size_t i, float vl, float vr) {
            pcm[2 * i] = to_pcm(vl);
            pcm[2 * i + 1] = to_pcm(vr);
        });
    return clip;
}

// A mix is rendered at a whole fraction of a high output rate and interpolated up, which divides the start-up's
// work: the themes hold nothing above a few kilohertz, the tonal cues nothing above eight or so.
int divisor(int rate, int lowest) {
    for (int f : {3, 2})
        if (rate / f >= lowest && rate % f == 0) return f;
    return 1;
}

mix_buffer theme_buffer(scratch& s, double seconds, int rate) {
    return mix_buffer(s, seconds, rate / divisor(rate, 14000), true);
}

mix_buffer cue_buffer(scratch& s, double seconds, int rate) {
    const int f = rate / 2 >= 22050 && rate % 2 == 0 ? 2 : 1;
    return mix_buffer(s, seconds, rate / f, false);
}

pcm_clip finish_theme(std::string name, mix_buffer& mb, int rate, int channels, float peak) {
    return finish(std::move(name), mb, mb.rate * (rate / mb.rate), channels, peak);
}

struct synth {
    wavetables w;
    timbre keys{&w.keys_bright, &w.keys_mellow, 0.12f};
    timbre pluck{&w.keys_bright, &w.keys_mellow, 0.06f};
    timbre bell{&w.bell_bright, &w.bell_mellow, 0.25f};
    timbre reed{&w.reed_bright, &w.reed_mellow, 0.05f};
    timbre pad{&w.pad, nullptr, 0};
    timbre bass{&w.bass, nullptr, 0};
    timbre sine{&w.sine, nullptr, 0};
    std::uint32_t seed = 0x2545f491u;
    scratch buf;

    // A card slides over the felt (a hiss that swells and darkens) and lands with a soft tap.
    pcm_clip card(int rate, int channels) {
        mix_buffer mb(buf, 0.26, rate, false);
        play(mb, noise_burst{{.at = 0.0, .hold = 0.075f, .gain = 0.5f, .pan = -0.1f, .attack = 0.06f, .release = 0.05f},
                             3200, 1400, 1.2f},
             seed);
        play(mb, noise_burst{{.at = 0.118, .hold = 0.03f, .gain = 1.0f, .attack = 0.0008f, .decay = 0.007f,
                              .release = 0.02f},
                             1900, 1500, 0.8f},
             seed);
        play(mb, sine, note{.at = 0.118, .freq = 190, .hold = 0.05f, .gain = 0.55f, .attack = 0.001f, .decay = 0.025f,
                            .release = 0.04f, .bend_to = 0.65f, .bend_time = 0.04f});
        return finish("card", mb, rate, channels, 0.42f);
    }

    // Two low, muted notes, the second lower: "uh-uh".
    pcm_clip wrongclick(int rate, int channels) {
        mix_buffer mb = cue_buffer(buf, 0.34, rate);
        play(mb, reed, note{.at = 0.0, .freq = midi(55), .hold = 0.07f, .gain = 0.5f, .attack = 0.008f, .decay = 0.12f,
                            .release = 0.05f, .bend_to = 0.98f, .bend_time = 0.08f});
        play(mb, reed, note{.at = 0.14, .freq = midi(51), .hold = 0.09f, .gain = 0.5f, .attack = 0.008f, .decay = 0.12f,
                            .release = 0.08f, .bend_to = 0.97f, .bend_time = 0.12f});
        return finish("wrongclick", mb, rate, channels, 0.4f);
    }

    // Down a minor scale to a low A that rings out over its octave.
    pcm_clip lost(int rate, int channels) {
        mix_buffer mb = cue_buffer(buf, 1.55, rate);
        const int notes[] = {76, 74, 72};
        for (int i = 0; i < 3; ++i)
            play(mb, keys, note{.at = 0.17 * i, .freq = midi(notes[i]), .hold = 0.16f, .gain = 0.5f,
                                .pan = 0.2f - 0.1f * i, .decay = 0.5f, .release = 0.12f});
        play(mb, keys, note{.at = 0.51, .freq = midi(69), .hold = 0.55f, .gain = 0.55f, .pan = -0.1f, .decay = 0.45f,
                            .release = 0.4f});
        play(mb, keys, note{.at = 0.51, .freq = midi(57), .hold = 0.55f, .gain = 0.3f, .attack = 0.02f, .decay = 0.5f,
                            .release = 0.4f});
        return finish("lost", mb, rate, channels, 0.45f);
    }

    // Up a major arpeggio to a high C held over its chord, bell-like.
    pcm_clip win(int rate, int channels) {
        mix_buffer mb = cue_buffer(buf, 1.35, rate);
        const int notes[] = {72, 76, 79};
        for (int i = 0; i < 3; ++i)
            play(mb, bell, note{.at = 0.1 * i, .freq = midi(notes[i]), .hold = 0.12f, .gain = 0.4f,
                                .pan = -0.4f + 0.25f * i, .attack = 0.004f, .decay = 0.35f, .release = 0.1f});
        play(mb, bell, note{.at = 0.3, .freq = midi(84), .hold = 0.5f, .gain = 0.5f, .pan = 0.35f, .attack = 0.004f,
                            .decay = 0.5f, .release = 0.45f});
        for (int m : {72, 76, 79})
            play(mb, keys, note{.at = 0.3, .freq = midi(m), .hold = 0.5f, .gain = 0.14f, .attack = 0.02f,
                                .decay = 0.6f, .release = 0.45f});
        return finish("win", mb, rate, channels, 0.5f);
    }

    struct melody_note {
        double beat;
        double beats;
        int midi;
    };

    struct theme_score {
        double bpm;
        int chords[4][4];      // pad voices per bar (0: unused)
        int bass[4][2];        // root and fifth per bar
        std::vector<melody_note> melody;
    };

    // Four bars of pad, bass and melody, rendered round the loop.
    void theme_common(mix_buffer& mb, const theme_score& s, float pad_gain, float melody_gain) {
        const double spb = 60.0 / s.bpm;
        for (int bar = 0; bar < 4; ++bar) {
            const double at = bar * 4 * spb;
            const int voices = static_cast<int>(std::count_if(std::begin(s.chords[bar]), std::end(s.chords[bar]),
                                                              [](int m) { return m != 0; }));
            play_chord(mb, w.pad,
                       note{.at = at, .hold = static_cast<float>(4 * spb), .gain = pad_gain, .pan = 0.3f,
                            .attack = 0.35f, .release = 0.6f},
                       s.chords[bar], voices);
        }
        for (const auto& n : s.melody)
            play(mb, keys, note{.at = n.beat * spb, .freq = midi(n.midi), .hold = static_cast<float>(n.beats * spb),
                                .gain = melody_gain, .pan = 0.15f, .attack = 0.012f, .decay = 0.9f, .release = 0.25f});
    }

    // Slow and sparse: a long-breathed melody over held seventh chords.
    pcm_clip theme_menu(int rate, int channels) {
        const theme_score s{76,
                            {{53, 57, 60, 64}, {50, 53, 57, 60}, {46, 50, 53, 57}, {52, 55, 60, 62}},
                            {{41, 48}, {38, 45}, {34, 41}, {36, 43}},
                            {{0, 1.5, 69}, {1.5, 0.5, 72}, {2, 2, 76},
                             {4, 1.5, 74}, {5.5, 0.5, 72}, {6, 2, 69},
                             {8, 1, 70}, {9, 1, 74}, {10, 1.5, 77}, {11.5, 0.5, 76},
                             {12, 1.5, 76}, {13.5, 0.5, 74}, {14, 1, 72}, {15, 1, 67}}};
        const double spb = 60.0 / s.bpm;
        mix_buffer mb = theme_buffer(buf, 16 * spb, rate);
        theme_common(mb, s, 0.07f, 0.22f);
        for (int bar = 0; bar < 4; ++bar)
            for (int half = 0; half < 2; ++half)
                play(mb, bass, note{.at = (bar * 4 + half * 2) * spb, .freq = midi(s.bass[bar][half]),
                                    .hold = static_cast<float>(1.8 * spb), .gain = 0.3f, .attack = 0.03f,
                                    .decay = 1.2f, .release = 0.3f});
        echo(mb, 0.75 * spb, 0.35f, 0.35f, 0.8f);
        return finish_theme("theme_menu", mb, rate, channels, 0.2f);
    }

    // Quicker: the same shape with a running broken chord, a walking bass and a soft shaker on the off-beats.
    pcm_clip theme_game(int rate, int channels) {
        const theme_score s{100,
                            {{52, 55, 60, 0}, {52, 57, 60, 0}, {53, 57, 60, 0}, {50, 55, 59, 0}},
                            {{36, 43}, {33, 40}, {41, 48}, {43, 50}},
                            {{0, 1, 76}, {1, 1, 79}, {2, 0.5, 76}, {2.5, 0.5, 74}, {3, 1, 72},
                             {4, 1, 72}, {5, 1, 76}, {6, 2, 69},
                             {8, 0.5, 69}, {8.5, 0.5, 72}, {9, 1.5, 77}, {10.5, 0.5, 76}, {11, 1, 74},
                             {12, 1, 74}, {13, 1, 71}, {14, 1, 67}, {15, 1, 74}}};
        const int arpeggio[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
        const int pattern[8] = {0, 2, 1, 2, 3, 2, 1, 2};
        const double spb = 60.0 / s.bpm;
        mix_buffer mb = theme_buffer(buf, 16 * spb, rate);
        theme_common(mb, s, 0.05f, 0.2f);
        for (int bar = 0; bar < 4; ++bar) {
            const double at = bar * 4 * spb;
            for (int e = 0; e < 8; ++e)
                play(mb, pluck, note{.at = at + e * 0.5 * spb, .freq = midi(arpeggio[bar][pattern[e]]),
                                     .hold = static_cast<float>(0.45 * spb), .gain = 0.09f,
                                     .pan = (e % 2 ? 0.35f : -0.35f), .attack = 0.006f, .decay = 0.25f,
                                     .release = 0.1f});
            const int r = s.bass[bar][0], f = s.bass[bar][1];
            const melody_note line[4] = {{0, 1.5, r}, {1.5, 0.5, r}, {2, 1.5, f}, {3.5, 0.5, r + 12}};
            for (const auto& b : line)
                play(mb, bass, note{.at = at + b.beat * spb, .freq = midi(b.midi),
                                    .hold = static_cast<float>(0.9 * b.beats * spb), .gain = 0.3f, .attack = 0.015f,
                                    .decay = 0.5f, .release = 0.12f});
            for (int beat = 0; beat < 4; ++beat)
                play(mb,
                     noise_burst{{.at = at + (beat + 0.5) * spb, .hold = 0.03f, .gain = 0.05f, .pan = 0.25f,
                                  .attack = 0.003f, .decay = 0.02f, .release = 0.03f},
                                 5000, 5000, 1.4f, true},
                     seed);
        }
        echo(mb, 0.75 * spb, 0.25f, 0.25f, 0.7f);
        return finish_theme("theme_game", mb, rate, channels, 0.24f);
    }

    pcm_clip make(const std::string& name, int rate, int channels) {
        seed = 0x2545f491u;  // each clip sounds the same however it was asked for
        if (name == "card") return card(rate, channels);
        if (name == "wrongclick") return wrongclick(rate, channels);
        if (name == "lost") return lost(rate, channels);
        if (name == "win") return win(rate, channels);
        if (name == "theme_menu") return theme_menu(rate, channels);
        if (name == "theme_game") return theme_game(rate, channels);
        return {};
    }
};

bool valid_format(int rate, int channels) {
    return rate >= min_synth_rate && rate <= max_synth_rate && channels >= 1 && channels <= 8;
}

/// Spreads a mono or stereo clip over more channels: the first two carry the sound, the others stay silent.
pcm_clip widen(pcm_clip clip, int channels) {
    if (channels <= 2) return clip;
    const std::size_t frames = clip.frames();
    std::vector<std::int16_t> out(frames * static_cast<std::size_t>(channels), 0);
    for (std::size_t i = 0; i < frames; ++i) {
        out[i * channels] = clip.samples[i * 2];
        out[i * channels + 1] = clip.samples[i * 2 + 1];
    }
    clip.samples = std::move(out);
    clip.channels = channels;
    return clip;
}

}  // namespace

const std::vector<std::string>& synthesized_clip_names() {
    static const std::vector<std::string> names{"card", "wrongclick", "lost", "win", "theme_menu", "theme_game"};
    return names;
}

struct clip_synthesizer::state {
    synth s;
};

clip_synthesizer::clip_synthesizer() : state_(std::make_unique<state>()) {}
clip_synthesizer::~clip_synthesizer() = default;

pcm_clip clip_synthesizer::make(const std::string& name, int rate, int channels) {
    if (!valid_format(rate, channels)) return {};
    return widen(state_->s.make(name, rate, std::min(channels, 2)), channels);
}

pcm_clip synthesize_clip(const std::string& name, int rate, int channels) {
    return clip_synthesizer().make(name, rate, channels);
}

std::vector<pcm_clip> synthesize_clips(int rate, int channels) {
    std::vector<pcm_clip> clips;
    if (!valid_format(rate, channels)) return clips;
    clip_synthesizer synth;
    for (const auto& name : synthesized_clip_names()) clips.push_back(synth.make(name, rate, channels));
    return clips;
}

std::vector<std::uint8_t> wav_bytes(const pcm_clip& clip) {
    const auto data_size = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto block_size = static_cast<std::uint32_t>(clip.channels * 2);
    std::vector<std::uint8_t> out(44 + data_size);
    std::size_t at = 0;
    auto put = [&out, &at](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&out, &at](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    put(36 + data_size, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(static_cast<std::uint32_t>(clip.channels), 2);
    put(static_cast<std::uint32_t>(clip.rate), 4);
    put(static_cast<std::uint32_t>(clip.rate) * block_size, 4);
    put(block_size, 2);
    put(16, 2);
    tag("data");
    put(data_size, 4);
    for (std::int16_t s : clip.samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace grumkin
