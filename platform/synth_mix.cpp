#include <algorithm>
#include <cmath>

#include "platform/synth.h"

namespace grumkin::synth {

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

namespace {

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

// A mix is rendered at a whole fraction of a high output rate and interpolated up, which divides the start-up's
// work: the themes hold nothing above a few kilohertz, the tonal cues nothing above eight or so.
int divisor(int rate, int lowest) {
    for (int f : {3, 2})
        if (rate / f >= lowest && rate % f == 0) return f;
    return 1;
}

}  // namespace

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

bool valid_format(int rate, int channels) {
    return rate >= min_synth_rate && rate <= max_synth_rate && channels >= 1 && channels <= 8;
}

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

}  // namespace grumkin::synth
