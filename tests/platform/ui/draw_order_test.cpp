/*
 * Builds small object trees and checks the order they are drawn in and which object a touch
 * reaches. box() gives an object a rectangle and, unless told otherwise, a collider; order() and
 * hit() turn results into names so that they compare as text. The two answers belong together:
 * among touchable objects under a point, the one drawn last wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "tests/platform/ui/ui_scene_fixture.h"

namespace grumkin {
namespace {

struct draw_fixture : ui_scene_fixture {
    game_object& box(const char* name, game_object* parent, vec2 size, bool touchable = true) {
        game_object& o = s->create_object(name, parent);
        o.add_component<rect_transform>(size);
        if (touchable) o.add_collider();
        return o;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (game_object* o : draw_order(*s)) names.push_back(o->name());
        return names;
    }
    std::string hit(vec2 p) const {
        // hit_test gives null where nothing is touched, shown here as an empty name.
        game_object* o = hit_test(*s, p);
        return o ? o->name() : "";
    }
};

// The order follows the tree, with siblings as they were made. Although moved was created last,
// its new parent brings it forward to second place.
TEST_F(draw_fixture, children_draw_after_their_parent_and_hidden_branches_not_at_all) {
    game_object& back = box("back", nullptr, {800, 600});
    game_object& panel = box("panel", nullptr, {400, 300});
    game_object& late = box("late", nullptr, {10, 10});
    box("ok", &panel, {100, 40});
    game_object& moved = box("moved", nullptr, {10, 10});
    moved.set_parent(&back);  // given a parent after others were made: still drawn with it
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "moved", "panel", "ok", "late"}));

    panel.set_active(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "moved", "late"}));
    late.set_active(false);
    EXPECT_EQ(order(), (std::vector<std::string>{"back", "moved"}));
}

TEST_F(draw_fixture, a_touch_reaches_the_topmost_shown_object_with_a_collider) {
    box("back", nullptr, {800, 600});
    game_object& panel = box("panel", nullptr, {400, 300});
    box("ok", &panel, {100, 40});
    box("label_only", &panel, {50, 20}, false);  // drawn on top of "ok" but not touchable

    struct tcase {
        vec2 point;
        const char* expect;
    };
    // Boxes lie centred on the 800x600 screen: panel covers x 200 to 600 and y 150 to 450, ok
    // covers x 350 to 450 and y 280 to 320.
    const tcase cases[] = {
        {{400, 300}, "ok"},     // centre: the control beats its panel
        {{351, 281}, "ok"},     // near the control's top-left corner
        {{210, 160}, "panel"},  // on the panel, off the control
        {{10, 10}, "back"},     // outside the panel
        {{800, 600}, ""},       // just off the screen's bottom-right
    };
    for (const auto& c : cases) EXPECT_EQ(hit(c.point), c.expect) << c.point.x << "," << c.point.y;

    panel.set_active(false);
    EXPECT_EQ(hit({400, 300}), "back") << "a hidden panel and its controls take no touches";
}

}  // namespace
}  // namespace grumkin
