/*
 * Checks the sound and music settings in the menu scene and in the game scene. A stored 1 means
 * off and any other value, or none, means on. The parametrised tests swap in a store that records
 * writes, load the scene named by the parameter and compare toggles, log lines, writes, the pause
 * of all audio and the mute of the theme. Sound works through the pause and music through the
 * mute, which is why the two can be told apart. The last tests carry a setting from one scene into
 * the other through the store.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;
constexpr const char* music_toggle_name = menu_scene_names::music_toggle;
constexpr const char* sound_toggle_name = menu_scene_names::sound_toggle;
// One constant serves both scenes only while their names agree. Comparing as string_view compares
// the text, not the pointers.
static_assert(std::string_view(menu_scene_names::music_toggle) == game_scene_names::music_toggle);
static_assert(std::string_view(menu_scene_names::sound_toggle) == game_scene_names::sound_toggle);
using settings_across_scenes = testing::menu_fixture;

/// The in-memory store, with the settings' writes kept in order, so a test can tell "nothing written"
/// from "0 written".
class write_log_store final : public kv_store {
public:
    int get(std::string_view key) override {
        const auto it = values_.find(std::string(key));
        // A key never written reads as 0, the same as a stored 0, so only the write log can tell
        // the two apart.
        return it == values_.end() ? 0 : it->second;
    }
    void set(std::string_view key, int value) override {
        values_[std::string(key)] = value;
        // The game scene's loss record writes too; only the settings' keys are kept.
        if (key == "sound_config" || key == "music_config") writes.push_back(std::string(key) + "=" + std::to_string(value));
    }
    std::optional<stored_snapshot> load_snapshot() override { return snapshot_; }
    bool save_snapshot(const stored_snapshot& s) override {
        snapshot_ = s;
        return true;
    }
    void delete_snapshot() override { snapshot_.reset(); }
    // Played games are accepted and dropped, as no test here reads the history back.
    bool append_game(const played_game&) override { return true; }
    std::vector<played_game> load_history() override { return {}; }
    store_keeping keeping() const override { return store_keeping::kept; }

    /// Writes of the two settings, in order.
    strings writes;

private:
    std::map<std::string, int> values_;
    std::optional<stored_snapshot> snapshot_;
};

/// The same settings in both menus: the parameter is the scene.
class audio_settings : public testing::menu_fixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Points into the store owned by own_store, so it is valid only until that scope is reset.
    write_log_store* writes = nullptr;
    std::unique_ptr<prefs_scope> own_store;

    void SetUp() override {
        menu_fixture::SetUp();
        fresh_store();
    }
    void fresh_store() {
        // The old scope ends before the new one is built, so the two never overlap.
        own_store.reset();
        auto s = std::make_unique<write_log_store>();
        // The address is taken before ownership moves into the scope; afterwards s is empty.
        writes = s.get();
        own_store = std::make_unique<prefs_scope>(std::move(s));
    }
    void TearDown() override {
        // The inner store goes before the fixture is taken down, in the reverse order of SetUp.
        own_store.reset();
        menu_fixture::TearDown();
    }
    // The parameter is a C string, so it is wrapped to compare characters instead of addresses.
    bool in_menu() const { return std::string(GetParam()) == menu_scene_names::scene; }
    void load() {
        if (in_menu())
            load_menu();
        else
            load_game();
    }
    void open_options() {
        if (in_menu()) {
            press(menu_scene_names::options);
        } else {
            // In the game the options are reached through the pause menu, so pause has to be
            // pressed first.
            press(game_scene_names::pause_control);
            press(game_scene_names::options);
        }
    }
    /// Log lines of the audio settings only.
    strings audio_lines() {
        // The scenes log other lines too, such as the one about ads, and those would upset an
        // exact comparison.
        strings out;
        for (const auto& l : platform.log().lines())
            if (l == "Sound on" || l == "Sound off" || l == "Music on" || l == "Music off") out.push_back(l);
        return out;
    }
    toggle& music() { return toggle_on(music_toggle_name); }
    toggle& sound() { return toggle_on(sound_toggle_name); }
};

TEST_P(audio_settings, the_start_applies_the_stored_settings_sound_first) {
    // An empty optional leaves the key unset, which is a different start from storing 0 even
    // though both read as on.
    struct start_case {
        const char* name;
        std::optional<int> sound, music;
        bool sound_on, music_on;
        strings lines, writes;
    };
    // Only a stored 1 makes the start log and write. With both at 1 the sound line comes before
    // the music line, which fixes the order in which the settings are applied.
    const start_case cases[] = {
        {"empty store", {}, {}, true, true, {}, {}},
        {"both 0", 0, 0, true, true, {}, {}},
        {"sound 1", 1, {}, false, true, {"Sound off"}, {"sound_config=1"}},
        {"music 1", {}, 1, true, false, {"Music off"}, {"music_config=1"}},
        {"both 1", 1, 1, false, false, {"Sound off", "Music off"}, {"sound_config=1", "music_config=1"}},
        {"2 reads as on and is not rewritten", 2, 2, true, true, {}, {}},
        {"-1 reads as on", -1, -1, true, true, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_store();
        // A case with sound off leaves audio paused, and the next case must not inherit that.
        set_audio_paused(false);
        if (c.sound) prefs().set("sound_config", *c.sound);
        if (c.music) prefs().set("music_config", *c.music);
        // The two calls to set above went through the recording store as well, so their entries
        // are dropped before the scene loads.
        writes->writes.clear();
        platform.log().clear();
        load();
        EXPECT_EQ(sound().isOn(), c.sound_on);
        EXPECT_EQ(music().isOn(), c.music_on);
        EXPECT_EQ(audio_lines(), c.lines);
        EXPECT_EQ(writes->writes, c.writes);
        EXPECT_EQ(audio_paused(), !c.sound_on);
        EXPECT_EQ(theme().muted(), !c.music_on);
        // This catches a start that tidies odd values: 2 must still be 2 and -1 still -1 after
        // loading.
        EXPECT_EQ(prefs().get("sound_config"), c.sound.value_or(0)) << "the stored value stays";
    }
}

// The presses are interleaved, music off, sound off, sound on, music on, so that a sound handler
// which also touched the theme's mute would be caught while music is still off.
TEST_P(audio_settings, the_toggles_store_log_mute_and_pause_and_stay_independent) {
    load();
    open_options();
    platform.log().clear();
    writes->writes.clear();

    press(music_toggle_name);  // music off
    EXPECT_FALSE(music().isOn());
    EXPECT_TRUE(theme().muted());
    press(sound_toggle_name);  // sound off
    EXPECT_TRUE(audio_paused());
    press(sound_toggle_name);  // sound on again: the theme stays muted
    EXPECT_FALSE(audio_paused());
    EXPECT_TRUE(theme().muted());
    press(music_toggle_name);  // music on
    EXPECT_FALSE(theme().muted());

    EXPECT_EQ(audio_lines(), (strings{"Music off", "Sound off", "Sound on", "Music on"}));
    EXPECT_EQ(writes->writes, (strings{"music_config=1", "sound_config=1", "sound_config=0", "music_config=0"}));
}

TEST_P(audio_settings, a_toggle_set_from_code_runs_its_handler_and_setting_the_same_state_does_nothing) {
    load();
    platform.log().clear();
    // A fresh store starts with sound on, so this asks for the state the toggle already has and
    // the handler must stay quiet.
    sound().set_is_on(true);
    EXPECT_TRUE(audio_lines().empty());
    sound().set_is_on(false);
    EXPECT_EQ(audio_lines(), strings{"Sound off"});
    EXPECT_TRUE(audio_paused());
}

// Runs each parametrised test twice, once per scene.
INSTANTIATE_TEST_SUITE_P(both_menus, audio_settings, ::testing::Values(menu_scene_names::scene, game_scene_names::scene));

TEST_F(settings_across_scenes, sound_switched_off_in_the_pause_menu_keeps_audio_paused_in_the_menu_scene) {
    load_game();
    press(game_scene_names::pause_control);
    press(game_scene_names::options);
    press(sound_toggle_name);
    ASSERT_TRUE(audio_paused());
    press(game_scene_names::close_options);
    press(game_scene_names::exit);
    // One more frame lets the menu scene, loaded on exit, start and apply the stored setting.
    platform.step();
    ASSERT_EQ(scene_name(), menu_scene_names::scene);
    // This toggle belongs to the new scene, so its state can only have come from the store.
    EXPECT_FALSE(toggle_on(sound_toggle_name).isOn());
    EXPECT_TRUE(audio_paused());
    EXPECT_EQ(prefs().get("sound_config"), 1);
    EXPECT_FALSE(audio.played().empty());
    // The theme is still started while audio is paused; it is merely not audible, so that the
    // recording shows an entry.
    EXPECT_FALSE(audio.played().back().audible) << "the menu's theme starts unheard";
}

TEST_F(settings_across_scenes, a_mute_stays_with_its_scene_and_each_scene_mutes_its_own_theme_from_the_store) {
    load_menu();
    press(menu_scene_names::options);
    press(music_toggle_name);
    ASSERT_TRUE(theme().muted());
    press(menu_scene_names::start);
    // The game scene needs a frame of its own to read the store and mute its theme.
    platform.step();
    ASSERT_EQ(scene_name(), game_scene_names::scene);
    // The lookup runs in the current scene, so this is a different audio source from the one muted
    // above.
    EXPECT_TRUE(theme().muted()) << "the game's own theme, muted at its start";
    EXPECT_FALSE(toggle_on(music_toggle_name).isOn());
}

}  // namespace
}  // namespace grumkin
