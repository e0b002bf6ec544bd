/*
 * Checks the two card face settings, four colours and high contrast, from the store to the toggles
 * and to the look in use. The values are stored first and a scene is loaded after, because loading
 * is what reads them. The look is a static shared by the whole process, so the fixture puts it
 * back after each test.
 */
#include "menus/face_setting.h"
#include "platform/ui/toggle.h"
#include "scenes/shared_panels.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

class face_settings : public testing::menu_fixture {
protected:
    void TearDown() override {
        // Without this a look chosen here would leak into later tests in the same process.
        face_setting::look = {};
        menu_fixture::TearDown();
    }
    // Looked up afresh on each call, since loading a scene replaces its objects. The name must
    // exist in the current scene.
    toggle& toggle_named(const char* name) { return *platform.current().find(name)->get_component<toggle>(); }
};

TEST_F(face_settings, the_toggles_show_the_stored_looks_store_a_change_and_apply_it_at_once) {
    // The last row holds 5 and -1: neither is 1, so both settings read as off.
    const struct {
        int four, contrast;  // stored; anything but 1 is off
        card_face_look look;
    } cases[] = {{0, 0, {false, false}}, {1, 0, {true, false}}, {0, 1, {false, true}}, {1, 1, {true, true}}, {5, -1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.four << ", " << c.contrast);
        store.store().set(face_setting_keys::four_colour, c.four);
        store.store().set(face_setting_keys::high_contrast, c.contrast);
        load_menu();
        EXPECT_EQ(face_setting::look, c.look);
        EXPECT_EQ(toggle_named(four_colour_toggle_name).isOn(), c.look.four_colour);
        EXPECT_EQ(toggle_named(high_contrast_toggle_name).isOn(), c.look.high_contrast);
        // A stored 5 must stay 5; a start that wrote its own reading back would turn it into 0.
        EXPECT_EQ(store.store().get(face_setting_keys::four_colour), c.four) << "showing it wrote nothing";
    }
    // Switched in the pause menu: stored and applied at once; the other settings untouched.
    store.store().set(face_setting_keys::four_colour, 0);
    // The last row left 5 and -1 behind, so both keys are set to a plain 0 before the presses.
    store.store().set(face_setting_keys::high_contrast, 0);
    load_game();
    press(game_scene_names::pause_control);
    press(game_scene_names::options);
    press(four_colour_toggle_name);
    EXPECT_TRUE(face_setting::look.four_colour);
    EXPECT_EQ(store.store().get(face_setting_keys::four_colour), 1);
    EXPECT_TRUE(platform.log().contains("Four-colour suits on"));
    press(high_contrast_toggle_name);
    EXPECT_TRUE(face_setting::look.high_contrast);
    EXPECT_EQ(store.store().get(face_setting_keys::high_contrast), 1);
    // Switching the first setting off again shows that its handler works both ways and stores 0.
    press(four_colour_toggle_name);
    EXPECT_FALSE(face_setting::look.four_colour);
    EXPECT_EQ(store.store().get(face_setting_keys::four_colour), 0);
    EXPECT_EQ(store.store().get("sound_config"), 0);
    EXPECT_EQ(store.store().get("reduced_motion"), 0);
}

}  // namespace
}  // namespace grumkin
