/*
 * Checks when a toggle tells its listeners about a change, both from code and through a touch.
 * Listeners append what they hear to a local vector or counter, which is then compared with the
 * expected sequence. The touch test needs a running scene with a collider on the toggle's object,
 * while the others use a bare toggle. The lists are not cleared between steps, so a repeated or
 * missing call shows up in later checks too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/toggle.h"

namespace grumkin {
namespace {

TEST(toggle_test, listeners_hear_each_change_from_code_and_nothing_for_the_same_state) {
    struct step {
        bool set_to;
        std::vector<bool> heard;  // what the listener has heard after the step
    };
    // The heard lists are cumulative. Setting true twice must leave {true} and not {true, true},
    // and the later change to false appends one entry.
    const std::vector<step> steps = {
        {false, {}},             // already off
        {true, {true}},          // off -> on
        {true, {true}},          // on again: silent
        {false, {true, false}},  // on -> off
        {false, {true, false}},
    };
    toggle t(false);
    std::vector<bool> heard;
    t.add_value_changed_listener([&](bool on) { heard.push_back(on); });
    for (std::size_t i = 0; i < steps.size(); ++i) {
        t.set_is_on(steps[i].set_to);
        EXPECT_EQ(t.isOn(), steps[i].set_to) << "step " << i;
        EXPECT_EQ(heard, steps[i].heard) << "step " << i;
    }
}

TEST(toggle_test, a_touch_flips_it_and_tells_every_listener_in_order) {
    headless_platform platform;
    platform.eng().register_scene("ui", [](scene& s) {
        game_object& o = s.create_object("t");
        o.add_collider();
        // The toggle starts on, so the first touch turns it off.
        o.add_component<toggle>(true);
    });
    platform.eng().load_scene("ui");
    platform.step();
    auto& t = *platform.current().find("t")->get_component<toggle>();
    std::vector<int> calls;
    // The two listeners write different numbers into one vector, 1 or 0 and 11 or 10, so its
    // contents show both who was called and in which order.
    t.add_value_changed_listener([&](bool on) { calls.push_back(on ? 1 : 0); });
    t.add_value_changed_listener([&](bool on) { calls.push_back(on ? 11 : 10); });

    platform.eng().touch("t");
    platform.step();
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(calls, (std::vector<int>{0, 10}));

    platform.eng().touch("t");
    platform.step();
    EXPECT_TRUE(t.isOn());
    EXPECT_EQ(calls, (std::vector<int>{0, 10, 1, 11}));
}

TEST(toggle_test, a_listener_added_while_a_change_is_told_hears_only_later_changes) {
    toggle t;
    int late_calls = 0;
    // The outer listener adds a new one at each change. The first change adds one that must stay
    // silent; the second calls that one and adds another, so the count is 1 and not 2. The toggle
    // has to start off, because setting the state it already has would tell nobody.
    t.add_value_changed_listener([&](bool) { t.add_value_changed_listener([&](bool) { ++late_calls; }); });
    t.set_is_on(true);
    EXPECT_EQ(late_calls, 0);
    t.set_is_on(false);
    EXPECT_EQ(late_calls, 1);
}

}  // namespace
}  // namespace grumkin
