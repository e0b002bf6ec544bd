/*
 * Renders the game's four short cues and two looping themes from wavetables and noise bursts. A
 * request passes from clip_synthesizer::make, which checks the format, to clip_designer::make,
 * which picks a method by name; that method opens a mix buffer, plays its notes into it and
 * finishes it with one or two channels, and the result is then widened to the count asked for. The
 * themes share theme_common for pad and melody, and add an echo before finishing. One designer's
 * clips share its wavetables, noise seed and working memory, so they are made one after another.
 */
#include "view/sound_design.h"

#include <algorithm>
#include <iterator>

#include "platform/synth.h"

namespace grumkin {

namespace {

using namespace synth;

/// The waveforms of the game's instruments.
struct wavetables {
    wavetable sine, keys_bright, keys_mellow, bell_bright, bell_mellow, reed_bright, reed_mellow, pad, bass;

    // The sine comes first because the other tables are built from it. Bright lists have more or
    // stronger overtones than their mellow partners; in both reed lists the third entry outweighs
    // the second (0.3 against 0.12 in the bright one), which sets the reed apart from keys and
    // bell.
    wavetables() {
        build_sine(sine);
        build_harmonics(keys_bright, sine, {1.0f, 0.45f, 0.2f, 0.1f, 0.05f, 0.025f});
        build_harmonics(keys_mellow, sine, {1.0f, 0.12f, 0.03f});
        build_harmonics(bell_bright, sine, {1.0f, 0.55f, 0.35f, 0.2f, 0.12f, 0.07f, 0.04f});
        build_harmonics(bell_mellow, sine, {1.0f, 0.2f, 0.08f});
        build_harmonics(reed_bright, sine, {1.0f, 0.12f, 0.3f, 0.04f, 0.1f});
        build_harmonics(reed_mellow, sine, {1.0f, 0.05f, 0.08f});
        build_harmonics(pad, sine, {1.0f, 0.22f, 0.1f, 0.04f});
        build_harmonics(bass, sine, {1.0f, 0.3f, 0.07f});
    }
};

/// The game's instruments, its six clips and the two scores they play.
struct clip_designer {
    // The timbres below hold addresses inside this member, so a copied designer would still point
    // into the one it was copied from. The synthesizer keeps its designer on the heap, where it
    // stays at one address even if the owner of the pointer changes.
    wavetables w;
    timbre keys{&w.keys_bright, &w.keys_mellow, 0.12f};
    timbre pluck{&w.keys_bright, &w.keys_mellow, 0.06f};
    timbre bell{&w.bell_bright, &w.bell_mellow, 0.25f};
    timbre reed{&w.reed_bright, &w.reed_mellow, 0.05f};
    // Pad, bass and sine have a single table each, so they pass null where the other timbres give
    // a mellow one.
    timbre pad{&w.pad, nullptr, 0};
    timbre bass{&w.bass, nullptr, 0};
    timbre sine{&w.sine, nullptr, 0};
    // Handed to the noise bursts of card and theme_game. Clip_designer::make sets it again before
    // each clip, so a new starting value has to be put there to be heard.
    std::uint32_t seed = 0x2545f491u;
    // Lent to the mix buffer of each clip in turn, so that making several clips does not need
    // fresh working memory for each.
    scratch buf;

    // A card slides over the felt (a hiss that swells and darkens) and lands with a soft tap.
    pcm_clip card(int rate, int channels) {
        mix_buffer mb(buf, 0.26, rate, false);
        play(mb, noise_burst{{.at = 0.0, .hold = 0.075f, .gain = 0.5f, .pan = -0.1f, .attack = 0.06f, .release = 0.05f},
                             3200, 1400, 1.2f},
             seed);
        // The tap is this burst and the 190 Hz sine below. Both start at 0.118 s, just as the hiss
        // runs out (0.075 s hold plus 0.05 s release), so they are heard as one landing; move them
        // together.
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
        // Four semitones below the first note. That one's hold and release add up to 0.12 s, so a
        // short gap is left before this one enters at 0.14 s.
        play(mb, reed, note{.at = 0.14, .freq = midi(51), .hold = 0.09f, .gain = 0.5f, .attack = 0.008f, .decay = 0.12f,
                            .release = 0.08f, .bend_to = 0.97f, .bend_time = 0.12f});
        return finish("wrongclick", mb, rate, channels, 0.4f);
    }

    // Down a minor scale to a low A that rings out over its octave.
    pcm_clip lost(int rate, int channels) {
        mix_buffer mb = cue_buffer(buf, 1.55, rate);
        const int notes[] = {76, 74, 72};
        // Starts at 0, 0.17 and 0.34 s with the pan going 0.2, 0.1, 0. The closing note carries
        // both series on, at 0.51 s and -0.1, so a change of step here has to be made there too.
        for (int i = 0; i < 3; ++i)
            play(mb, keys, note{.at = 0.17 * i, .freq = midi(notes[i]), .hold = 0.16f, .gain = 0.5f,
                                .pan = 0.2f - 0.1f * i, .decay = 0.5f, .release = 0.12f});
        play(mb, keys, note{.at = 0.51, .freq = midi(69), .hold = 0.55f, .gain = 0.55f, .pan = -0.1f, .decay = 0.45f,
                            .release = 0.4f});
        // The same A an octave down, quieter and with a slower attack, so that it swells in under
        // the upper one. Start, hold and release add up to 1.46 s, within the 1.55 s buffer; a
        // longer ending needs a longer buffer.
        play(mb, keys, note{.at = 0.51, .freq = midi(57), .hold = 0.55f, .gain = 0.3f, .attack = 0.02f, .decay = 0.5f,
                            .release = 0.4f});
        return finish("lost", mb, rate, channels, 0.45f);
    }

    // Up a major arpeggio to a high C held over its chord, bell-like.
    pcm_clip win(int rate, int channels) {
        mix_buffer mb = cue_buffer(buf, 1.35, rate);
        const int notes[] = {72, 76, 79};
        // Three notes 0.1 s apart, panned -0.4, -0.15 and 0.1; the high C follows at 0.3 s and
        // 0.35, the next step of both series.
        for (int i = 0; i < 3; ++i)
            play(mb, bell, note{.at = 0.1 * i, .freq = midi(notes[i]), .hold = 0.12f, .gain = 0.4f,
                                .pan = -0.4f + 0.25f * i, .attack = 0.004f, .decay = 0.35f, .release = 0.1f});
        play(mb, bell, note{.at = 0.3, .freq = midi(84), .hold = 0.5f, .gain = 0.5f, .pan = 0.35f, .attack = 0.004f,
                            .decay = 0.5f, .release = 0.45f});
        // The arpeggio's three notes again, sounded together under the high C at a low gain, so
        // that the chord supports it without covering it.
        for (int m : {72, 76, 79})
            play(mb, keys, note{.at = 0.3, .freq = midi(m), .hold = 0.5f, .gain = 0.14f, .attack = 0.02f,
                                .decay = 0.6f, .release = 0.45f});
        return finish("win", mb, rate, channels, 0.5f);
    }

    // Position and length in beats, not seconds, so a score keeps its shape when the tempo
    // changes. In a theme's melody the beat counts from the start of the loop; in theme_game's
    // bass line it counts from the start of the bar.
    struct melody_note {
        double beat;
        double beats;
        int midi;
    };

    struct theme_score {
        double bpm;
        // Unused voices must come last: theme_common counts the non-zero entries and passes that
        // count along with the row. {52, 55, 60, 0} plays three voices, but a 0 placed earlier
        // would cost the row its last note.
        int chords[4][4];      // pad voices per bar (0: unused)
        // Not played by theme_common: each theme places these itself, since their bass rhythms
        // differ.
        int bass[4][2];        // root and fifth per bar
        std::vector<melody_note> melody;
    };

    // Four bars of pad, bass and melody, rendered round the loop.
    void theme_common(mix_buffer& mb, const theme_score& s, float pad_gain, float melody_gain) {
        // Seconds per beat, which turns the score's beats into times: at 100 bpm it is 0.6, so bar
        // 2 starts at 2 * 4 * 0.6 = 4.8 s.
        const double spb = 60.0 / s.bpm;
        for (int bar = 0; bar < 4; ++bar) {
            const double at = bar * 4 * spb;
            const int voices = static_cast<int>(std::count_if(std::begin(s.chords[bar]), std::end(s.chords[bar]),
                                                              [](int m) { return m != 0; }));
            // The hold fills the whole bar and the 0.6 s release comes on top, so each chord fades
            // out while the next one swells in.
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
        // Sixteen beats are the four bars of the score: at 76 bpm about 12.6 s. The loop length
        // follows from the tempo, so a changed bpm needs no other edit here.
        mix_buffer mb = theme_buffer(buf, 16 * spb, rate);
        theme_common(mb, s, 0.07f, 0.22f);
        // Root on the first beat of the bar, fifth on the third. A hold of 1.8 out of 2 beats
        // leaves about 0.16 s before the next note, less than the 0.3 s release, so the line stays
        // joined.
        for (int bar = 0; bar < 4; ++bar)
            for (int half = 0; half < 2; ++half)
                play(mb, bass, note{.at = (bar * 4 + half * 2) * spb, .freq = midi(s.bass[bar][half]),
                                    .hold = static_cast<float>(1.8 * spb), .gain = 0.3f, .attack = 0.03f,
                                    .decay = 1.2f, .release = 0.3f});
        // Comes after the last note, so that the whole mix is echoed, and before finish_theme. The
        // delay of three quarters of a beat, about 0.59 s here, keeps the repeats in time with the
        // music.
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
        // Each row holds the notes of the same bar's pad chord, spread in another order, and its
        // lowest note has the name of the bar's bass root. Change a bar's harmony in all three
        // tables together.
        const int arpeggio[4][4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
        // Indices into a bar's arpeggio row, one per half beat. The first bar becomes 60, 67, 64,
        // 67, 72, 67, 64, 67.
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
            // Beats within the bar: root, root again, fifth, then the root an octave up, with
            // lengths that add up to 4. The first bar plays 36, 36, 43, 48.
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

    // The names tested here have to match synthesized_clip_names: one that is listed there but not
    // handled here would come out as an empty clip.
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

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. Synthesize_clips returns its clips in this order.
const std::vector<std::string>& synthesized_clip_names() {
    static const std::vector<std::string> names{"card", "wrongclick", "lost", "win", "theme_menu", "theme_game"};
    return names;
}

struct clip_synthesizer::state {
    clip_designer s;
};

clip_synthesizer::clip_synthesizer() : state_(std::make_unique<state>()) {}
// Defined here, where state is a complete type, because the unique_ptr has to be able to delete
// it.
clip_synthesizer::~clip_synthesizer() = default;

// The designer mixes for one or two channels at most: a request for 6 is made in stereo and then
// widened to 6, while mono stays at 1. A bad format returns before any synthesis is done.
pcm_clip clip_synthesizer::make(const std::string& name, int rate, int channels) {
    if (!valid_format(rate, channels)) return {};
    return widen(state_->s.make(name, rate, std::min(channels, 2)), channels);
}

// Builds a whole synthesizer, with its nine wavetables, for a single clip and drops it afterwards.
pcm_clip synthesize_clip(const std::string& name, int rate, int channels) {
    return clip_synthesizer().make(name, rate, channels);
}

std::vector<pcm_clip> synthesize_clips(int rate, int channels) {
    std::vector<pcm_clip> clips;
    // A bad format gives an empty list, not a list of empty clips.
    if (!valid_format(rate, channels)) return clips;
    clip_synthesizer maker;
    for (const auto& name : synthesized_clip_names()) clips.push_back(maker.make(name, rate, channels));
    return clips;
}

clip_catalogue game_clips() {
    // The lambda captures nothing and makes a new synthesizer per call, so two callers do not
    // share a seed or working memory.
    return {synthesized_clip_names(), [] { return std::make_unique<clip_synthesizer>(); }};
}

}  // namespace grumkin
