/*
 * Checks what the menu does when its sound device arrives after its first frame, or not at all.
 * The menu loads while the output is silent, so its theme gets no channel; an sdl_audio is then
 * built, and play_again_on_start_sources() starts the theme on it, muted or not by the
 * preferences. The engine is reset while the sdl_audio is still alive, so the sources let go of it
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/sdl/sdl_audio.h"
#include "tests/menus/menu_fixture.h"
#include "view/sound_design.h"

namespace grumkin {
namespace {

namespace names = menu_scene_names;

/// The window's way: the menu's first frame with no sound device yet, the device opened after it.
class audio_opened_late : public testing::menu_fixture {
protected:
    void SetUp() override {
        menu_fixture::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        set_audio_output(nullptr);  // silent, as the game is until its first frame is up
    }
};

TEST_F(audio_opened_late, the_menus_theme_starts_when_the_device_opens_as_the_music_setting_says) {
    struct setting_case {
        const char* name;
        // Here 0 is on and 1 is off. The theme follows music_config alone: with the pair 0, 1 it
        // is heard, with 1, 0 it is muted.
        int music_config, sound_config;
        bool theme_muted;
    };
    for (const setting_case c : {setting_case{"music on", 0, 0, false}, setting_case{"music off", 1, 0, true},
                                 setting_case{"sound off, music on", 0, 1, false},
                                 setting_case{"both off", 1, 1, true}}) {
        SCOPED_TRACE(c.name);
        prefs().set("music_config", c.music_config);
        prefs().set("sound_config", c.sound_config);
        load_menu();
        audio_source& source = theme();
        {
            sdl_audio audio(game_clips(), 48000, clip_rendering::at_once);
            ASSERT_TRUE(audio.is_open());
            EXPECT_EQ(audio.channel_of(source.id()), -1) << "the theme began into the silent output";
            play_again_on_start_sources(platform.current());
            const int ch = audio.channel_of(source.id());
            ASSERT_GE(ch, 0);
            EXPECT_TRUE(audio.playing(ch));
            EXPECT_EQ(audio.muted(ch), c.theme_muted);
            platform.eng().reset();  // the scene's sources go before the output
            // The next pass loads the menu again after this reset, so the scenes are registered
            // anew.
            register_game_scenes();
        }
    }
}

TEST_F(audio_opened_late, without_a_sound_device_the_menu_runs_silent_with_one_line) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    load_menu();
    sdl_audio audio(game_clips());
    EXPECT_FALSE(audio.is_open());
    play_again_on_start_sources(platform.current());
    EXPECT_EQ(audio.channel_of(theme().id()), -1);
    std::size_t lines = 0;
    // rfind at position 0 tests for a prefix, and the comparison adds 1 or 0.
    for (const auto& l : platform.log().lines()) lines += l.rfind("audio: no sound device (", 0) == 0;
    EXPECT_EQ(lines, 1u);
    press(names::options);  // the menu goes on
    EXPECT_TRUE(shown(names::options_panel));
    platform.eng().reset();
}

}  // namespace
}  // namespace grumkin
