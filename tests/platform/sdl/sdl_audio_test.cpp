/*
 * Checks the SDL sound output with scenes of audio sources, mostly on SDL's dummy driver, so no
 * sound hardware is needed. Building an sdl_audio makes it the global output; a scene loaded after
 * that plays into it, and the tests ask by source id for a channel, then for that channel's
 * playing, muted and paused state. Clips are made in the background, one per update or at once,
 * and several tests are about sources played before their clip exists. One test compares the
 * samples the device was given, and the last reads the WAV bytes back with SDL.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "view/sound_design.h"
#include "platform/headless/headless_platform.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

/// A scene with a looping theme that starts by itself and a few cue sources, on SDL's dummy sound device.
struct device_audio_fixture : ::testing::Test {
    headless_platform platform;
    memory_log log;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The pause is global and outlives a test, so one that failed while paused cannot hold the
        // next one's channels.
        set_audio_paused(false);
        platform.eng().set_log_sink(&log);
        platform.eng().register_scene("table", [](scene& s) {
            auto& theme = s.create_object("theme").add_component<audio_source>("theme_game");
            theme.set_loop(true);
            theme.set_play_on_start(true);
            s.create_object("card").add_component<audio_source>("card");
            s.create_object("win").add_component<audio_source>("win");
            s.create_object("lost").add_component<audio_source>("lost");
            s.create_object("odd").add_component<audio_source>("applause");
        });
    }
    void TearDown() override {
        platform.eng().reset();
        // log is declared after platform and so destroyed before it; the engine must not be left
        // with a pointer to it.
        platform.eng().set_log_sink(nullptr);
    }
    // The sdl_audio has to exist before this call in the tests that look for the theme's channel,
    // because this is also where the sources set to play on start begin. A second call destroys
    // the scene's old sources.
    void load() {
        platform.eng().load_scene("table");
        platform.step();
    }
    // The name must be one of the current scene's objects, since the result of find() is
    // dereferenced directly. The reference ends with its scene, so a test that loads again keeps
    // the id instead.
    audio_source& source(const char* name) { return *platform.current().find(name)->get_component<audio_source>(); }
};

TEST_F(device_audio_fixture, the_device_opens_and_every_clip_becomes_playable) {
    sdl_audio audio(game_clips());
    // By default the clips are made on a thread of their own; waiting here lets playing() be
    // checked right after play().
    audio.wait_for_clips();
    ASSERT_TRUE(audio.is_open());
    EXPECT_EQ(&audio_output(), &audio);
    EXPECT_GT(audio.rate(), 0);
    EXPECT_GT(audio.channels(), 0);
    load();
    for (const char* name : {"card", "win", "lost"}) {
        source(name).play();
        const int ch = audio.channel_of(source(name).id());
        ASSERT_GE(ch, 0) << name;
        EXPECT_TRUE(audio.playing(ch)) << name;
    }
}

TEST_F(device_audio_fixture, a_theme_loops_on_its_own_channel_and_mute_turns_only_its_volume_down) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    const int theme = audio.channel_of(source("theme").id());
    ASSERT_GE(theme, 0) << "played on start";
    EXPECT_TRUE(audio.playing(theme));
    EXPECT_FALSE(audio.muted(theme));

    source("theme").mute();
    EXPECT_TRUE(audio.muted(theme));
    EXPECT_TRUE(audio.playing(theme)) << "a muted loop goes on, silently";
    source("card").play();
    const int card = audio.channel_of(source("card").id());
    EXPECT_NE(card, theme);
    EXPECT_FALSE(audio.muted(card)) << "other sources stay audible";

    source("theme").unmute();
    EXPECT_FALSE(audio.muted(theme));
    EXPECT_TRUE(audio.playing(theme));
}

TEST_F(device_audio_fixture, a_muted_source_starts_silent) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    source("win").mute();
    // The mute comes before the sound has started, so it has to be kept and applied when it does;
    // otherwise the win would be heard.
    source("win").play();
    const int ch = audio.channel_of(source("win").id());
    EXPECT_TRUE(audio.playing(ch));
    EXPECT_TRUE(audio.muted(ch));
}

TEST_F(device_audio_fixture, the_global_pause_holds_every_channel_and_what_starts_during_it) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    const int theme = audio.channel_of(source("theme").id());
    set_audio_paused(true);
    EXPECT_TRUE(audio.paused(theme));
    source("win").play();
    const int win = audio.channel_of(source("win").id());
    // playing() is true for a paused channel as well: it says that a sound is under way or held,
    // and paused() tells the two apart.
    EXPECT_TRUE(audio.playing(win));
    EXPECT_TRUE(audio.paused(win)) << "started under the pause, it waits";

    set_audio_paused(false);
    EXPECT_FALSE(audio.paused(theme));
    EXPECT_FALSE(audio.paused(win));
    EXPECT_TRUE(audio.playing(theme)) << "the loop goes on where it was";
}

TEST_F(device_audio_fixture, stop_ends_a_sound_and_play_starts_it_again) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    const int theme = audio.channel_of(source("theme").id());
    source("theme").stop();
    EXPECT_FALSE(audio.playing(theme));
    source("theme").play();
    // stop() ends the sound but leaves the source its channel, so the number read before is still
    // good after the next play().
    EXPECT_EQ(audio.channel_of(source("theme").id()), theme) << "a source keeps its channel";
    EXPECT_TRUE(audio.playing(theme));
}

TEST_F(device_audio_fixture, released_sources_free_their_channels_for_the_next_scene) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    // The id is copied while the source is alive; after the second load it must no longer lead to
    // a channel.
    const std::uint64_t old_theme = source("theme").id();
    const int theme = audio.channel_of(old_theme);
    // Muted on purpose: the next source to take the channel would show it if the mute stayed with
    // the channel.
    source("theme").mute();
    load();  // the scene again: its old sources are destroyed
    EXPECT_EQ(audio.channel_of(old_theme), -1);
    const int again = audio.channel_of(source("theme").id());
    EXPECT_EQ(again, theme) << "the freed channel is taken again";
    EXPECT_TRUE(audio.playing(again));
    EXPECT_FALSE(audio.muted(again)) << "the old source's mute left with it";
}

TEST_F(device_audio_fixture, more_sources_than_the_mixer_starts_with_each_get_a_channel) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    platform.eng().register_scene("crowd", [](scene& s) {
        for (int i = 0; i < 20; ++i) {
            auto& a = s.create_object("cue" + std::to_string(i)).add_component<audio_source>("theme_menu");
            a.set_loop(true);
            a.set_play_on_start(true);
        }
    });
    platform.eng().load_scene("crowd");
    platform.step();
    std::vector<int> seen;
    for (int i = 0; i < 20; ++i) {
        const int ch = audio.channel_of(platform.current().find("cue" + std::to_string(i))->get_component<audio_source>()->id());
        ASSERT_GE(ch, 0);
        EXPECT_TRUE(audio.playing(ch)) << i;
        seen.push_back(ch);
    }
    std::sort(seen.begin(), seen.end());
    // unique() closes up adjacent duplicates, so on a sorted list it returns the end only if there
    // were none: 0, 1, 1 would give a position one short of it.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "no two sources share a channel";
}

TEST_F(device_audio_fixture, an_unknown_clip_is_logged_once_and_plays_nothing) {
    sdl_audio audio(game_clips());
    audio.wait_for_clips();
    load();
    source("odd").play();
    source("odd").play();
    EXPECT_EQ(audio.channel_of(source("odd").id()), -1);
    EXPECT_EQ(log.count("audio: no clip named applause"), 1u);
}

TEST_F(device_audio_fixture, without_a_device_one_line_is_logged_and_the_game_runs_silent) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    {
        sdl_audio audio(game_clips());
        EXPECT_FALSE(audio.is_open());
        EXPECT_EQ(audio.rate(), 0);
        load();
        // Play, mute, pause and stop all have to go through without effect on an output that did
        // not open, and none may log a second line.
        source("card").play();
        source("theme").mute();
        set_audio_paused(true);
        set_audio_paused(false);
        source("theme").stop();
        EXPECT_EQ(audio.channel_of(source("card").id()), -1);
        int silent_lines = 0;
        for (const auto& line : log.lines())
            if (line.rfind("audio: no sound device", 0) == 0) ++silent_lines;
        EXPECT_EQ(silent_lines, 1);
        platform.eng().reset();
    }
    EXPECT_EQ(dynamic_cast<sdl_audio*>(&audio_output()), nullptr) << "the silent output is back";
}

// Between frames the clips come one per update, in the order of synthesized_clip_names: the themes come last,
// so whatever the scene starts with waits for a few frames, which shows what a source does meanwhile.
TEST_F(device_audio_fixture, a_source_played_before_its_clip_is_ready_starts_when_it_arrives_as_it_was_left) {
    // The first three flags are done to the waiting theme, the last three are what its channel
    // must show once the clip is there. Muted and paused, for example, still counts as playing.
    struct case_ {
        const char* name;
        bool mute, pause, stop;
        bool muted, paused, playing;
    };
    const case_ cases[] = {
        {"plain", false, false, false, false, false, true},
        {"muted meanwhile", true, false, false, true, false, true},
        {"paused meanwhile", false, true, false, false, true, true},
        {"muted and paused", true, true, false, true, true, true},
        {"stopped meanwhile", false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_audio_paused(false);
        sdl_audio audio(game_clips(), 48000, clip_rendering::between_frames);
        ASSERT_TRUE(audio.is_open());
        load();
        const int theme = audio.channel_of(source("theme").id());
        ASSERT_GE(theme, 0) << "the channel is there at once";
        EXPECT_FALSE(audio.clips_ready());
        EXPECT_FALSE(audio.playing(theme)) << "nothing to play yet";
        if (c.mute) source("theme").mute();
        if (c.pause) set_audio_paused(true);
        if (c.stop) source("theme").stop();
        // One clip arrives per update, so as many updates as there are names bring in the last of
        // them.
        for (std::size_t i = 0; i < synthesized_clip_names().size(); ++i) audio.update();
        EXPECT_TRUE(audio.clips_ready());
        EXPECT_EQ(audio.playing(theme), c.playing);
        EXPECT_EQ(audio.muted(theme), c.muted);
        if (c.playing) {
            EXPECT_EQ(audio.paused(theme), c.paused);
        }
        if (c.pause) {
            set_audio_paused(false);
            EXPECT_FALSE(audio.paused(theme)) << "the end of the pause lets it go on";
        }
    }
}

TEST_F(device_audio_fixture, a_source_released_while_it_waits_never_starts_and_frees_its_channel) {
    sdl_audio audio(game_clips(), 48000, clip_rendering::between_frames);
    load();
    const std::uint64_t old_theme = source("theme").id();
    const int theme = audio.channel_of(old_theme);
    ASSERT_GE(theme, 0);
    platform.eng().reset();  // the scene goes, its sources with it
    EXPECT_EQ(audio.channel_of(old_theme), -1);
    // The theme's clip arrives after its source has gone, and must not start on the channel that
    // was waiting for it.
    audio.wait_for_clips();
    EXPECT_FALSE(audio.playing(theme));
    EXPECT_FALSE(audio.muted(theme));
}

TEST_F(device_audio_fixture, a_cue_that_is_ready_plays_at_once_while_the_themes_still_wait) {
    sdl_audio audio(game_clips(), 48000, clip_rendering::between_frames);
    load();
    // Enough for the cues but not for the themes, which come last, so the card has its clip while
    // the looping theme still waits.
    for (std::size_t i = 0; i < 4; ++i) audio.update();  // the four cues
    source("card").play();
    const int card = audio.channel_of(source("card").id());
    EXPECT_TRUE(audio.playing(card));
    EXPECT_FALSE(audio.playing(audio.channel_of(source("theme").id())));
    EXPECT_FALSE(audio.clips_ready());
}

// The game's way: the clips are made on a thread while the scene starts; the frames go on until they are there.
TEST_F(device_audio_fixture, with_clips_made_in_the_background_the_theme_played_on_start_is_heard) {
    sdl_audio audio(game_clips());
    load();
    // Mute and pause are set without knowing whether the clip has arrived; the state afterwards
    // has to be the same in either case.
    source("theme").mute();
    set_audio_paused(true);
    const int theme = audio.channel_of(source("theme").id());
    ASSERT_GE(theme, 0);
    audio.wait_for_clips();
    EXPECT_TRUE(audio.clips_ready());
    EXPECT_TRUE(audio.playing(theme));
    EXPECT_TRUE(audio.muted(theme));
    EXPECT_TRUE(audio.paused(theme));
    set_audio_paused(false);
    source("theme").unmute();
    EXPECT_FALSE(audio.paused(theme));
    EXPECT_FALSE(audio.muted(theme));
}

TEST_F(device_audio_fixture, the_background_clips_arrive_by_update_alone) {
    sdl_audio audio(game_clips());
    load();
    const int theme = audio.channel_of(source("theme").id());
    // No deadline: the test's own timeout catches a renderer that never finishes.
    while (!audio.clips_ready()) {
        audio.update();
        std::this_thread::yield();
    }
    EXPECT_TRUE(audio.playing(theme));
}

TEST_F(device_audio_fixture, destroying_the_output_while_its_clips_are_being_made_is_clean) {
    for (int i = 0; i < 5; ++i) {
        // Destroyed at the end of the pass without waiting for the clips, so the destructor may
        // run while they are still being made. Five passes give the timing a chance to vary.
        sdl_audio audio(game_clips());
        load();
        source("card").play();  // may wait, may play: either way the end is clean
    }
    EXPECT_EQ(dynamic_cast<sdl_audio*>(&audio_output()), nullptr);
    sdl_audio after(game_clips());  // the device opens again
    after.wait_for_clips();
    EXPECT_TRUE(after.is_open());
    EXPECT_TRUE(after.clips_ready());
}

TEST_F(device_audio_fixture, clips_made_at_once_are_ready_when_the_constructor_returns) {
    sdl_audio audio(game_clips(), 48000, clip_rendering::at_once);
    EXPECT_TRUE(audio.clips_ready());
    load();
    EXPECT_TRUE(audio.playing(audio.channel_of(source("theme").id())));
}

// What the device is given, as SDL's disk driver writes it to a file: a cue over a muted theme is the cue's own
// samples, untouched, between silences.
TEST_F(device_audio_fixture, the_device_hears_each_audible_clip_as_it_was_made_and_nothing_of_a_muted_one) {
    grumkin::testing::temp_dir dir;
    const std::string out = dir.path() + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::vector<std::int16_t> card;
    {
        sdl_audio audio(game_clips(), 48000, clip_rendering::at_once);
        ASSERT_TRUE(audio.is_open());
        // Made a second time at the rate and channel count the device opened with, so that the
        // samples can be compared one by one with what was written.
        for (auto& c : synthesize_clips(audio.rate(), audio.channels()))
            if (c.name == "card") card = std::move(c.samples);
        ASSERT_FALSE(card.empty());
        load();
        source("theme").mute();
        source("card").play();
        const int ch = audio.channel_of(source("card").id());
        // No deadline: the test's own timeout catches a clip that never ends.
        while (audio.playing(ch)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(audio.playing(audio.channel_of(source("theme").id()))) << "the muted loop goes on";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // a buffer of silence after the cue
        platform.eng().reset();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    // Read only after the block has ended, when the output is destroyed and has closed its file.
    std::ifstream f(out, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> heard(bytes.size() / 2);
    std::memcpy(heard.data(), bytes.data(), heard.size() * 2);
    const auto first = std::find_if(heard.begin(), heard.end(), [](std::int16_t v) { return v != 0; });
    ASSERT_NE(first, heard.end()) << "the cue was heard";
    const auto card_first = std::find_if(card.begin(), card.end(), [](std::int16_t v) { return v != 0; });
    // A clip may begin with zeros, which look like the silence before it, so the two are lined up
    // at their first sounding sample. If the card's first is at 3 and the file's at 1003, the card
    // began at 1000.
    const auto at = first - (card_first - card.begin());
    ASSERT_GE(at - heard.begin(), 0);
    // The whole cue has to fit in what was heard, because std::equal() below reads as many samples
    // as the card has, with no end given for the second range.
    ASSERT_GE(heard.end() - at, static_cast<std::ptrdiff_t>(card.size()));
    EXPECT_TRUE(std::equal(card.begin(), card.end(), at)) << "the cue, sample for sample";
    EXPECT_TRUE(std::all_of(at + static_cast<std::ptrdiff_t>(card.size()), heard.end(), [](std::int16_t v) { return v == 0; }))
        << "silence after it: nothing of the muted theme";
}

TEST_F(device_audio_fixture, sdl_reads_the_written_wav_files_as_the_clips_they_hold) {
    for (const auto& c : synthesize_clips(44100, 2)) {
        const auto bytes = wav_bytes(c);
        SDL_AudioSpec spec;
        Uint8* data = nullptr;
        Uint32 length = 0;
        // The 1 makes SDL close the memory stream itself; the samples land in a buffer that SDL
        // allocates and SDL_FreeWAV() gives back.
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &data,
                                 &length),
                  nullptr)
            << c.name << ": " << SDL_GetError();
        EXPECT_EQ(spec.freq, 44100) << c.name;
        EXPECT_EQ(spec.channels, 2) << c.name;
        EXPECT_EQ(spec.format, AUDIO_S16LSB) << c.name;
        // length counts bytes and samples holds 16-bit values, hence the factor 2; it is asserted
        // first because memcmp() reads that many bytes from both.
        ASSERT_EQ(length, c.samples.size() * 2) << c.name;
        EXPECT_EQ(std::memcmp(data, c.samples.data(), length), 0) << c.name;
        SDL_FreeWAV(data);
    }
}

}  // namespace
}  // namespace grumkin
