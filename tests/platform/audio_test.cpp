/*
 * Drives two audio sources in a loaded scene and checks what reaches the listening side: the
 * recorder's lists of plays, or a text log of each backend call. The fixture registers and loads
 * the scene, and the first platform step then starts the source marked to play on start. The pause
 * and the output are set through free functions rather than on a scene, so a test that installs an
 * output also has to remove it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_audio.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;

/// Every call the sources make on their output, as text.
class call_log final : public audio_backend {
public:
    strings calls;
    void play(const audio_source& s) override { calls.push_back("play " + s.name() + " " + s.clip()); }
    void stop(const audio_source& s) override { calls.push_back("stop " + s.name()); }
    void set_muted(const audio_source& s, bool m) override { calls.push_back((m ? "mute " : "unmute ") + s.name()); }
    void set_paused(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void release(std::uint64_t) override { calls.push_back("release"); }
};

struct audio_fixture : ::testing::Test {
    headless_platform platform;
    void SetUp() override {
        // The pause outlives a scene, and one test here ends with it on, so it is cleared before
        // the sources exist.
        set_audio_paused(false);
        platform.eng().register_scene("s", [](scene& s) {
            s.create_object("theme").add_component<audio_source>("theme_clip").set_play_on_start(true);
            s.create_object("click").add_component<audio_source>("click_clip");
        });
        platform.eng().load_scene("s");
    }
    // Searches the current scene at each call, so after a reload it gives the new scene's source.
    // The name must exist there, as nothing checks the lookup.
    audio_source& source(const char* name) { return *platform.current().find(name)->get_component<audio_source>(); }
};

TEST_F(audio_fixture, the_recorder_keeps_every_play_in_order_and_what_was_heard) {
    recording_audio audio;
    platform.step();
    source("click").play();
    source("click").mute();
    source("click").play();
    source("click").unmute();
    set_audio_paused(true);
    // Recorded but not heard, like the play of the muted click: five plays less these two leave
    // three heard.
    source("theme").play();
    set_audio_paused(false);
    source("click").play();
    EXPECT_EQ(audio.sources(), (strings{"theme", "click", "click", "theme", "click"}));
    EXPECT_EQ(audio.heard(), (strings{"theme", "click", "click"}));
    EXPECT_EQ(audio.played()[0].clip, "theme_clip") << "played at start";
    EXPECT_EQ(audio.played()[1].clip, "click_clip");
}

TEST_F(audio_fixture, the_pause_lasts_across_scene_loads_and_mutes_stay_with_their_source) {
    platform.step();
    source("theme").mute();
    set_audio_paused(true);
    platform.eng().load_scene("s");
    platform.step();
    EXPECT_TRUE(audio_paused());
    EXPECT_FALSE(source("theme").muted()) << "a new scene's source starts unmuted";
}

TEST_F(audio_fixture, the_output_hears_each_change_once_and_each_source_go) {
    call_log output;
    set_audio_output(&output);
    platform.step();
    source("click").mute();
    // A repeated mute, like the repeated pause below, must add no entry.
    source("click").mute();
    source("click").unmute();
    set_audio_paused(true);
    set_audio_paused(true);
    set_audio_paused(false);
    source("theme").stop();
    // Done while the log is still installed, so that the two sources going away give the two
    // closing releases.
    platform.eng().reset();
    set_audio_output(nullptr);
    EXPECT_EQ(output.calls, (strings{"play theme theme_clip", "mute click", "unmute click", "pause", "resume",
                                     "stop theme", "release", "release"}));
}

}  // namespace
}  // namespace grumkin
