/*
 * Checks the synthesized sounds as plain sample data, over several rates and channel counts:
 * length, level, quiet ends, a smooth loop, repeatable output, refusal of bad requests and the WAV
 * form. Small helpers read single samples, the peak and the largest jump between neighbouring
 * frames, and the tests compare these with limits. The table of bounds stands in the order in
 * which synthesize_clips returns its clips, and several tests rely on that order by index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "view/sound_design.h"

namespace grumkin {
namespace {

struct clip_bounds {
    const char* name;
    bool loop;
    double shortest, longest;  // seconds
};

// The order is part of the check: entry k is compared with clip k. Indexes 0 to 3 are the cues, 4
// and 5 the looping themes.
const clip_bounds bounds[] = {
    {"card", false, 0.1, 0.5},   {"wrongclick", false, 0.1, 0.6}, {"lost", false, 0.6, 2.5},
    {"win", false, 0.6, 2.5},    {"theme_menu", true, 6.0, 30.0}, {"theme_game", true, 6.0, 30.0},
};

struct format {
    int rate, channels;
};

const format formats[] = {{44100, 2}, {48000, 2}, {48000, 1}, {22050, 1}, {32000, 2}, {48000, 6}};

// Samples are interleaved, one per channel for each frame: in a stereo clip, channel 1 of frame 10
// is sample 10 * 2 + 1 = 21.
int sample(const pcm_clip& c, std::size_t frame, int channel) {
    return c.samples[frame * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(channel)];
}

int peak(const pcm_clip& c) {
    int p = 0;
    // Widened to int before the sign is dropped, so a sample of -32768 counts as 32768.
    for (auto s : c.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

/// The largest step between neighbouring frames in [from, to) of one channel.
int largest_step(const pcm_clip& c, int channel, std::size_t from, std::size_t to) {
    int m = 0;
    // Starts at the second frame of the range, since each step needs the frame before it. A range
    // of fewer than two frames gives 0.
    for (std::size_t i = from + 1; i < to; ++i) m = std::max(m, std::abs(sample(c, i, channel) - sample(c, i - 1, channel)));
    return m;
}

TEST(audio_synth, every_clip_in_every_format_is_there_with_a_sensible_length_and_level) {
    for (const auto& f : formats) {
        const auto clips = synthesize_clips(f.rate, f.channels);
        ASSERT_EQ(clips.size(), std::size(bounds)) << f.rate;
        for (std::size_t k = 0; k < clips.size(); ++k) {
            const pcm_clip& c = clips[k];
            const clip_bounds& b = bounds[k];
            SCOPED_TRACE(std::string(b.name) + " at " + std::to_string(f.rate) + "x" + std::to_string(f.channels));
            EXPECT_EQ(c.name, b.name);
            EXPECT_EQ(c.rate, f.rate);
            EXPECT_EQ(c.channels, f.channels);
            EXPECT_EQ(c.loop, b.loop);
            EXPECT_EQ(c.samples.size(), c.frames() * static_cast<std::size_t>(f.channels));
            EXPECT_GE(c.seconds(), b.shortest);
            EXPECT_LE(c.seconds(), b.longest);
            // With whole numbers the limits are 29490 above and 1638 below.
            EXPECT_LT(peak(c), 32767 * 9 / 10) << "headroom below full scale";
            EXPECT_GT(peak(c), 32767 / 20) << "audible";
            // Runs only for the six-channel format, over channels 2 to 5. A largest step of 0
            // means that the level does not change in the whole clip.
            for (int ch = 2; ch < f.channels; ++ch)
                EXPECT_EQ(largest_step(c, ch, 0, c.frames()), 0) << "channels beyond the stereo pair stay silent";
        }
    }
}

TEST(audio_synth, the_themes_are_quieter_than_the_cues) {
    const auto clips = synthesize_clips(48000, 2);
    // The loudest sample of each theme is held against that of each cue, so a single cue quieter
    // than a theme fails.
    const int menu = peak(clips[4]), game = peak(clips[5]);
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(menu, peak(clips[k])) << clips[k].name;
        EXPECT_LT(game, peak(clips[k])) << clips[k].name;
    }
}

TEST(audio_synth, one_shots_start_and_end_on_silence_without_a_click) {
    for (const auto& f : formats) {
        for (const auto& c : synthesize_clips(f.rate, f.channels)) {
            if (c.loop) continue;
            SCOPED_TRACE(c.name + " at " + std::to_string(f.rate));
            // Frames in one millisecond, rounded down: 44 at 44100 Hz, 22 at 22050 Hz.
            const std::size_t n = c.frames(), ms = static_cast<std::size_t>(f.rate / 1000);
            for (int ch = 0; ch < std::min(f.channels, 2); ++ch) {
                EXPECT_EQ(sample(c, 0, ch), 0);
                EXPECT_EQ(sample(c, n - 1, ch), 0);
                // Over the first and last millisecond the level creeps in and out: small steps only.
                EXPECT_LT(largest_step(c, ch, 0, ms), 32767 / 50);
                EXPECT_LT(largest_step(c, ch, n - ms, n), 32767 / 50);
            }
        }
    }
}

TEST(audio_synth, a_theme_ends_where_it_starts) {
    for (const auto& f : formats) {
        for (const auto& c : synthesize_clips(f.rate, f.channels)) {
            if (!c.loop) continue;
            SCOPED_TRACE(c.name + " at " + std::to_string(f.rate));
            const std::size_t n = c.frames(), near = static_cast<std::size_t>(f.rate / 200);  // 5 ms
            for (int ch = 0; ch < std::min(f.channels, 2); ++ch) {
                // When a theme loops, its last frame is followed by its first, so the jump between
                // them is heard like any other step.
                const int seam = std::abs(sample(c, 0, ch) - sample(c, n - 1, ch));
                const int around = std::max(largest_step(c, ch, 0, near), largest_step(c, ch, n - near, n));
                // Silence around the loop point would pass the next check without proving
                // anything, so some movement is asked for first.
                EXPECT_GT(around, 0) << "music plays across the loop point";
                // The limit grows with the music around it: if the largest step nearby is 100, the
                // seam may be up to 202.
                EXPECT_LE(seam, 2 * around + 2) << "the step from the last frame to the first is like its neighbours";
            }
        }
    }
}

TEST(audio_synth, the_same_request_gives_the_same_samples) {
    EXPECT_EQ(synthesize_clip("card", 44100, 2).samples, synthesize_clip("card", 44100, 2).samples);
    // Also ties the two functions together: a clip asked for by name has the same samples as the
    // one at its place in the full set.
    EXPECT_EQ(synthesize_clip("theme_game", 48000, 1).samples, synthesize_clips(48000, 1)[5].samples);
}

TEST(audio_synth, an_unknown_name_or_format_gives_an_empty_clip) {
    struct request {
        const char* name;
        int rate, channels;
    };
    // Each request has one thing wrong, and the rest of it is valid, so a refusal can be put down
    // to the name, the rate or the channel count.
    const request requests[] = {{"applause", 48000, 2}, {"", 48000, 2},       {"card", 0, 2},
                                {"card", 8000, 2},      {"card", 1000000, 2}, {"card", 48000, 0},
                                {"card", 48000, 9},     {"card", -44100, 2}};
    for (const auto& r : requests) {
        const pcm_clip c = synthesize_clip(r.name, r.rate, r.channels);
        EXPECT_TRUE(c.samples.empty()) << r.name << " " << r.rate << "x" << r.channels;
        EXPECT_EQ(c.frames(), 0u);
    }
    // For the full set a bad rate gives an empty list, not six empty clips.
    EXPECT_TRUE(synthesize_clips(4000, 2).empty());
}

TEST(audio_synth, a_wav_file_carries_the_format_and_the_samples) {
    const pcm_clip c = synthesize_clip("wrongclick", 22050, 1);
    const auto bytes = wav_bytes(c);
    // 44 bytes of header, then two bytes for each sample.
    ASSERT_EQ(bytes.size(), 44 + 2 * c.samples.size());
    auto u32 = [&bytes](std::size_t at) {
        // The lowest byte comes first. The top byte is made unsigned before its shift, because 128
        // or more shifted by 24 does not fit a signed int.
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    auto u16 = [&bytes](std::size_t at) { return static_cast<int>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The size field leaves out the tag and itself, 8 bytes together.
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1) << "integer PCM";
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), 22050u);
    // 22050 frames of one channel with two bytes each.
    EXPECT_EQ(u32(28), 44100u) << "bytes per second";
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    // The highest sample is far from zero, so finding it at its place shows that order and byte
    // order are right, where a silent sample would match too easily. Sample i starts at byte 44 +
    // 2 * i.
    const std::size_t loudest = static_cast<std::size_t>(
        std::max_element(c.samples.begin(), c.samples.end()) - c.samples.begin());
    EXPECT_EQ(static_cast<std::int16_t>(u16(44 + 2 * loudest)), c.samples[loudest]);
}

}  // namespace
}  // namespace grumkin
