/*
 * Checks that the stored motion setting and the system's own wish together decide how long cards
 * glide, while the game's waits stay the same. The tests put a value in the store or change the
 * wish, then read the outcome from card_mover::reduced_motion, from the toggle and from the frames
 * a drawn card needs to reach its slot. A stored value has to be set before the scene that should
 * pick it up is loaded. The two motion flags are shared by the whole process, so the fixture
 * clears them after each test.
 */
#include <functional>

#include "menus/motion_setting.h"
#include "platform/ui/toggle.h"
#include "scenes/shared_panels.h"
#include "table/card_mover.h"
#include "table/seat_layout.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

class reduced_motion : public testing::menu_fixture {
protected:
    // Both flags outlive the fixture, so a test that ended with one of them on would hand it to
    // the next test.
    void TearDown() override {
        card_mover::reduced_motion = false;
        motion_setting::system_prefers_reduced = false;
        menu_fixture::TearDown();
    }
    toggle& motion_toggle() { return *platform.current().find(motion_toggle_name)->get_component<toggle>(); }

    /// Frames from the user's draw of seat b's first card until it lies on its slot, and game
    /// seconds from the pass until the user's turn comes back; `before_the_draw` runs on the dealt table.
    std::pair<int, double> draw_and_pass(const std::function<void()>& before_the_draw = {}) {
        start_game_with(2, 3);
        settle();
        if (before_the_draw) before_the_draw();
        touch(6);
        // Looked up after the touch, from the place the table then gives card 6. Cards count from
        // 1 and card_location from 0, hence index 5.
        const vec3 target = *seat_layout::slot_point(0, card_state::card_location[5]);
        // A card that lands after two more steps gives 3, the most the reduced-motion checks
        // accept. The cap of 1000 ends the loop for a card that does not land.
        int frames = 1;
        while (card(6).position() != target && frames < 1000) {
            platform.step();
            ++frames;
        }
        settle(10);
        press_pass();
        // Read after the pass is pressed, so the length of the draw's glide stays out of the wait
        // and the waits of two runs can be compared.
        const double passed = platform.eng().time();
        step_until([] { return !card_state::stop_playing; }, 60.0);
        return {frames, elapsed(passed)};
    }
};

TEST_F(reduced_motion, glides_end_almost_at_once_and_the_games_own_waits_stay_as_they_are) {
    const auto [normal_frames, normal_wait] = draw_and_pass();
    store.store().set(motion_setting_keys::reduced_motion, 1);  // the game scene applies it when it starts
    const auto [reduced_frames, reduced_wait] = draw_and_pass();
    // Without this check, two equal waits could just mean that the setting had not reached the
    // second game.
    EXPECT_TRUE(card_mover::reduced_motion);
    EXPECT_GT(normal_frames, 10) << "a draw across the table glides for a while";
    EXPECT_LE(reduced_frames, 3) << "with reduced motion it lands in a frame or two";
    EXPECT_NEAR(reduced_wait, normal_wait, 0.1);
    EXPECT_NEAR(normal_wait, 22.0, 0.1) << "the computer seats' turns keep their pace";
}

TEST_F(reduced_motion, a_change_of_the_systems_wish_applies_at_once_while_the_setting_follows_the_system) {
    // The options panel open in the main menu when the system's wish changes, and changes back.
    const struct {
        // 1 is on and 2 is off whatever the system asks. 0 follows the system, and so does 7,
        // which stands for a value the setting does not know.
        int stored;
        bool on_after_change;
    } cases[] = {{0, true}, {7, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
        store.store().set(motion_setting_keys::reduced_motion, c.stored);
        motion_setting::system_prefers_reduced = false;
        load_menu();
        press(menu_scene_names::options);
        motion_setting::follow_system(true);
        step();
        EXPECT_EQ(card_mover::reduced_motion, c.on_after_change);
        EXPECT_EQ(motion_toggle().isOn(), c.on_after_change) << "the toggle shows what applies";
        motion_setting::follow_system(false);
        step();
        EXPECT_EQ(card_mover::reduced_motion, c.stored == 1);
        EXPECT_EQ(motion_toggle().isOn(), c.stored == 1);
        EXPECT_EQ(store.store().get(motion_setting_keys::reduced_motion), c.stored) << "following the system stores nothing";
        EXPECT_FALSE(platform.log().contains("Reduced motion")) << "nor says the player switched it";
    }

    // In a game, between the deal and the user's draw: the draw's glide follows the new wish.
    store.store().set(motion_setting_keys::reduced_motion, 0);
    motion_setting::system_prefers_reduced = false;
    const int reduced_frames = draw_and_pass([] { motion_setting::follow_system(true); }).first;
    EXPECT_LE(reduced_frames, 3) << "the system asked for reduced motion mid-game: the draw lands in a frame or two";
    // Nothing has taken back the wish of the call above, so this game is dealt with reduced motion
    // and the callback ends it just before the draw.
    const int normal_frames = draw_and_pass([] { motion_setting::follow_system(false); }).first;
    EXPECT_GT(normal_frames, 10) << "and asked no more: the draw glides again";
}

TEST_F(reduced_motion, the_options_toggle_shows_the_stored_setting_stores_a_change_and_applies_it_at_once) {
    const struct {
        int stored;             // 0: nothing stored
        bool system_prefers;    // the browser's prefers-reduced-motion
        bool on;
    } cases[] = {{0, false, false}, {0, true, true}, {1, false, true}, {2, true, false}, {7, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored " << c.stored << ", system " << c.system_prefers);
        store.store().set(motion_setting_keys::reduced_motion, c.stored);
        motion_setting::system_prefers_reduced = c.system_prefers;
        load_menu();
        EXPECT_EQ(motion_toggle().isOn(), c.on);
        EXPECT_EQ(card_mover::reduced_motion, c.on);
        EXPECT_EQ(store.store().get(motion_setting_keys::reduced_motion), c.stored) << "showing it wrote nothing";
    }
    // Switched in the pause menu: stored at once, applied at once, and the audio keys untouched.
    store.store().set(motion_setting_keys::reduced_motion, 0);
    motion_setting::system_prefers_reduced = false;
    load_game();
    press(game_scene_names::pause_control);
    press(game_scene_names::options);
    press(motion_toggle_name);
    EXPECT_TRUE(card_mover::reduced_motion);
    EXPECT_EQ(store.store().get(motion_setting_keys::reduced_motion), 1);
    EXPECT_TRUE(platform.log().contains("Reduced motion on"));
    // The second press stores 2 and not the 0 it began with: 0 would hand the choice back to the
    // system.
    press(motion_toggle_name);
    EXPECT_FALSE(card_mover::reduced_motion);
    EXPECT_EQ(store.store().get(motion_setting_keys::reduced_motion), 2) << "off by choice, whatever the system asks";
    EXPECT_EQ(store.store().get("sound_config"), 0);
    EXPECT_EQ(store.store().get("music_config"), 0);
}

}  // namespace
}  // namespace grumkin
