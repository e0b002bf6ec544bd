#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "tests/platform/ui/ui_scene_fixture.h"

namespace grumkin {
namespace {

struct rect_fixture : ui_scene_fixture {
    rect_transform& rect(const char* name, game_object* parent, vec2 size) {
        return s->create_object(name, parent).add_component<rect_transform>(size);
    }
};

TEST_F(rect_fixture, a_fixed_rectangle_is_its_size_setting_never_negative) {
    auto& r = rect("r", nullptr, {120, 40});
    EXPECT_EQ(r.size(), (vec2{120, 40}));
    r.set_size_delta({-5, 10});
    EXPECT_EQ(r.size(), (vec2{0, 10}));
}

TEST_F(rect_fixture, a_stretched_rectangle_adds_its_size_setting_to_the_anchored_share_of_its_parent) {
    auto& canvas = rect("canvas", nullptr, {});
    canvas.set_anchors({0, 0}, {1, 1});
    EXPECT_EQ(canvas.size(), (vec2{800, 600})) << "the root stretches over the screen";

    game_object& plain = s->create_object("plain", &canvas.object());
    auto& panel = rect("panel", &plain, {200, 100});
    auto& child = rect("child", &panel.object(), {-20, 10});
    child.set_anchors({0, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(child.parent_rect(), &panel);
    EXPECT_EQ(panel.parent_rect(), &canvas) << "an ancestor without a rectangle is skipped";
    EXPECT_EQ(canvas.parent_rect(), nullptr);
    EXPECT_EQ(child.size(), (vec2{80, 10}));

    panel.set_anchors({0, 0}, {1, 0});
    EXPECT_EQ(child.size(), (vec2{(800 + 200) * 0.5f - 20, 10}));

    set_screen_size(600, 800);
    EXPECT_EQ(canvas.size(), (vec2{600, 800}));
    EXPECT_EQ(child.width(), (600 + 200) * 0.5f - 20);
}

TEST_F(rect_fixture, the_screen_rectangle_places_the_pivot_at_its_anchored_point_through_the_parents) {
    auto& panel = rect("panel", nullptr, {400, 300});  // centred on the 800x600 screen
    EXPECT_EQ(panel.screen_rect(), (grumkin::rect{200, 150, 400, 300}));

    auto& corner = rect("corner", &panel.object(), {100, 50});
    corner.set_anchors({0, 0}, {0, 0});
    corner.set_pivot({0, 0});
    corner.set_anchored_position({10, 20});
    EXPECT_EQ(corner.screen_rect(), (grumkin::rect{210, 170, 100, 50})) << "top-left of the panel, y down";

    auto& bottom_right = rect("br", &panel.object(), {100, 50});
    bottom_right.set_anchors({1, 1}, {1, 1});
    bottom_right.set_pivot({1, 1});
    bottom_right.set_anchored_position({-10, -10});
    EXPECT_EQ(bottom_right.screen_rect(), (grumkin::rect{490, 390, 100, 50}));

    auto& strip = rect("strip", &panel.object(), {-40, 60});  // stretched across, 20 in from each side
    strip.set_anchors({0, 1}, {1, 1});
    strip.set_pivot({0.5f, 1});
    EXPECT_EQ(strip.screen_rect(), (grumkin::rect{220, 390, 360, 60}));

    panel.set_anchored_position({-200, -150});
    EXPECT_EQ(corner.screen_rect(), (grumkin::rect{10, 20, 100, 50})) << "children follow their parent";

    set_screen_size(1000, 600);
    EXPECT_EQ(panel.screen_rect(), (grumkin::rect{100, 0, 400, 300})) << "the root follows the screen";
}

TEST_F(rect_fixture, a_point_on_the_right_or_bottom_edge_is_outside) {
    const grumkin::rect r{10, 10, 20, 20};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_TRUE(r.contains({29.5f, 29.5f}));
    EXPECT_FALSE(r.contains({30, 15}));
    EXPECT_FALSE(r.contains({15, 30}));
    EXPECT_FALSE(r.contains({9.9f, 15}));
}

TEST(screen_test, negative_sizes_count_as_zero) {
    set_screen_size(-1, 300);
    EXPECT_EQ(screen_width(), 0);
    EXPECT_EQ(screen_height(), 300);
}

}  // namespace
}  // namespace grumkin
