#include <functional>

#include "sim/touch_anything_bot.h"
#include "tests/support/game_fixture.h"

// What the other hand reports of its touches: the moments they fell in, judged on the real scene.
namespace grumkin {
namespace {

class touch_anything : public testing::game_fixture {
protected:
    touch_anything_bot hand{7};
    long long moment(const char* name) const {
        const auto it = hand.moments().find(name);
        return it == hand.moments().end() ? 0 : it->second;
    }
    /// Touches of the hand in this frame, made at once (a pass forces one).
    void touch_now(int times) {
        for (int i = 0; i < times; ++i) hand.touches(platform.current(), true, false);
    }
};

TEST_F(touch_anything, touches_are_counted_during_the_deal_only_while_the_dealer_glides) {
    start_game_with(2, 3);
    touch_now(20);
    EXPECT_EQ(moment("during the deal"), 20) << "the deal's glides run for about 1.3 s";
    settle();
    touch_now(20);
    EXPECT_EQ(moment("during the deal"), 20) << "the deal is over";
}

TEST_F(touch_anything, touches_under_a_dimming_panel_are_those_on_the_table_and_on_controls_it_covers) {
    start_game_with(2, 3);
    settle();
    touch_now(200);
    EXPECT_EQ(moment("under a dimming panel"), 0) << "no panel is open";

    struct panel_case {
        const char* what;
        std::function<void()> open, close;
        bool covers_the_pass_control;
    };
    const auto tap = [this](const char* name) {
        platform.tap(name);
        platform.step();
    };
    const auto shown = [this](const char* name, bool on) { platform.current().find(name)->set_active(on); };
    // The pause hides the pass control; the off-line panel comes up over it in play.
    const panel_case cases[] = {
        {"the pause panel", [&] { tap(game_scene_names::pause_control); },
         [&] { tap(game_scene_names::continue_game); }, false},
        {"the off-line panel", [&] { shown(game_scene_names::offline_panel, true); },
         [&] { shown(game_scene_names::offline_panel, false); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        const auto kinds_before = hand.kinds();
        const long long under_before = moment("under a dimming panel");
        touch_now(300);
        long long cards = 0, pass = 0, controls = 0;
        for (const auto& [name, n] : hand.kinds()) {
            const long long was = kinds_before.count(name) ? kinds_before.at(name) : 0;
            if (name.rfind("card", 0) == 0) cards += n - was;
            if (name.rfind("control ", 0) == 0) controls += n - was;
            if (name == "control pass") pass += n - was;
        }
        ASSERT_GT(cards, 0);
        ASSERT_GT(controls, 0);
        EXPECT_EQ(pass > 0, c.covers_the_pass_control);
        // Every card lies under the panel, and the pass control where it shows; the panel's own
        // controls lie above its dim, and the back key touches nothing.
        const long long under = moment("under a dimming panel") - under_before;
        EXPECT_GE(under, cards + pass);
        EXPECT_LT(under, cards + controls) << "the panel's own controls are not under it";
        c.close();
    }
}

}  // namespace
}  // namespace grumkin
