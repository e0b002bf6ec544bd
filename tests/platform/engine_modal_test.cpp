/*
 * Pins down modal input, the engine clock and frame pumps by stepping a headless platform. While a
 * modal root is set, taps and the back key go to its subtree alone, and the root is dropped when
 * its scene is replaced. Buttons append to a list, and the tests read delivery and order from it
 * after a step, because a tap waits for the next frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/button.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;

/// A scene with a game control and a modal panel holding a control of its own.
struct modal_fixture : ::testing::Test {
    headless_platform platform{0.25f};
    strings touched;

    void SetUp() override {
        platform.eng().register_scene("s", [this](scene& s) {
            auto control = [&](const char* name, game_object* parent) -> game_object& {
                auto& o = s.create_object(name, parent);
                o.add_collider();
                // The callback keeps the bare pointer, so name has to outlive the scene; the
                // string literals passed below do.
                o.add_component<button>([this, name] { touched.push_back(name); });
                return o;
            };
            control("game_control", nullptr);
            auto& panel = control("panel", nullptr);
            // The box has neither collider nor button. It puts the close control two levels below
            // the panel, so the modal check must cover deeper descendants, not just direct
            // children.
            auto& box = s.create_object("box", &panel);
            control("panel_close", &box);
        });
        platform.eng().load_scene("s");
        platform.step();
    }
    // Looks the panel up afresh, since a reload of the scene replaces its objects.
    game_object* panel() { return platform.current().find("panel"); }
};

TEST_F(modal_fixture, touches_reach_only_the_modal_subtree_while_it_is_set) {
    platform.eng().set_modal_root(panel());
    for (const char* name : {"game_control", "panel", "panel_close"}) platform.tap(name);
    platform.step();
    EXPECT_EQ(touched, (strings{"panel", "panel_close"}));

    touched.clear();
    platform.eng().set_modal_root(nullptr);
    platform.tap("game_control");
    platform.step();
    EXPECT_EQ(touched, strings{"game_control"});
}

TEST_F(modal_fixture, the_back_key_goes_to_the_modal_alone) {
    struct back_case {
        bool modal;
        bool game_sees_back;
        bool modal_sees_back;
    };
    for (const back_case c : {back_case{false, true, false}, back_case{true, false, true}}) {
        SCOPED_TRACE(c.modal);
        platform.eng().set_modal_root(c.modal ? panel() : nullptr);
        // The key press is seen in the next step and is gone again in the one after it.
        platform.eng().press_back();
        platform.step();
        EXPECT_EQ(platform.eng().back_key_down(), c.game_sees_back);
        EXPECT_EQ(platform.eng().modal_back_key_down(), c.modal_sees_back);
        platform.step();
        EXPECT_FALSE(platform.eng().back_key_down() || platform.eng().modal_back_key_down()) << "one frame only";
    }
}

TEST_F(modal_fixture, the_modal_root_goes_with_its_scene) {
    platform.eng().set_modal_root(panel());
    // Reloading the same scene destroys the old panel, so a root kept across the load would dangle
    // and block the new controls.
    platform.eng().load_scene("s");
    platform.step();
    EXPECT_EQ(platform.eng().modal_root(), nullptr);
    platform.tap("game_control");
    platform.step();
    EXPECT_EQ(touched, strings{"game_control"});
}

TEST(engine_clock, the_unscaled_frame_duration_ignores_the_time_scale) {
    headless_platform platform{0.5f};
    for (const float scale : {0.0f, 1.0f, 3.0f}) {
        platform.eng().set_time_scale(scale);
        platform.step();
        EXPECT_FLOAT_EQ(platform.eng().unscaled_delta_time(), 0.5f);
        // At scale 3 this is 1.5 s against an unscaled 0.5 s; at scale 0 it is 0.
        EXPECT_FLOAT_EQ(platform.eng().delta_time(), 0.5f * scale);
    }
}

TEST(engine_pumps, pumps_run_before_input_at_every_frame_start_and_may_remove_themselves) {
    headless_platform platform;
    strings seen;
    engine& e = platform.eng();
    e.register_scene("s", [&seen](scene& s) {
        auto& o = s.create_object("o");
        o.add_collider();
        o.add_component<button>([&seen] { seen.push_back("touch"); });
    });
    e.load_scene("s");
    platform.step();
    // Declared ahead of the pump because the lambda reads the id by reference, and the id is
    // assigned after add_frame_pump returns.
    std::uint64_t once = 0;
    const std::uint64_t every = e.add_frame_pump([&] { seen.push_back("every"); });
    once = e.add_frame_pump([&] {
        seen.push_back("once");
        e.remove_frame_pump(once);
    });
    platform.tap("o");
    platform.step(2);
    e.remove_frame_pump(every);
    platform.step();
    // The first frame gives every, once and touch, the second gives every, and the third gives
    // nothing because both pumps are gone.
    EXPECT_EQ(seen, (strings{"every", "once", "touch", "every"}));
}

}  // namespace
}  // namespace grumkin
