/*
 * Checks how a rectangle's size and place follow from its anchors, pivot, offset and parent, and
 * how a root follows the screen and its safe insets. The fixture's rect() builds the trees; tests
 * then change a setting, a parent or the screen and read the result directly, with no update step
 * in between. The last two tests need no scene and cover the window scale and the limits on the
 * screen size.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "tests/platform/ui/ui_scene_fixture.h"

namespace grumkin {
namespace {

struct rect_fixture : ui_scene_fixture {
    // This method hides the type of the same name inside the fixture, which is why the tests write
    // grumkin::rect.
    rect_transform& rect(const char* name, game_object* parent, vec2 size) {
        return s->create_object(name, parent).add_component<rect_transform>(size);
    }
};

TEST_F(rect_fixture, a_fixed_rectangle_is_its_size_setting_never_negative) {
    auto& r = rect("r", nullptr, {120, 40});
    EXPECT_EQ(r.size(), (vec2{120, 40}));
    // The negative side counts as 0 while the other keeps its value.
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
    // Across, the anchors span half of the 200-point panel: 100 - 20 = 80. Down, both anchors are
    // equal, so the share is 0 and the height is the setting, 10.
    child.set_anchors({0, 0.5f}, {0.5f, 0.5f});
    EXPECT_EQ(child.parent_rect(), &panel);
    EXPECT_EQ(panel.parent_rect(), &canvas) << "an ancestor without a rectangle is skipped";
    EXPECT_EQ(canvas.parent_rect(), nullptr);
    EXPECT_EQ(child.size(), (vec2{80, 10}));

    // The panel now spans its parent and is 800 + 200 = 1000 wide, so the child becomes 500 - 20 =
    // 480 although nothing was set on it.
    panel.set_anchors({0, 0}, {1, 0});
    EXPECT_EQ(child.size(), (vec2{(800 + 200) * 0.5f - 20, 10}));

    set_screen_size(600, 800);
    EXPECT_EQ(canvas.size(), (vec2{600, 800}));
    EXPECT_EQ(child.width(), (600 + 200) * 0.5f - 20);
}

// Parents are worked out first: the panel starts at (800 - 400) / 2 = 200 and (600 - 300) / 2 =
// 150, and the children's points are counted from there.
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
    // The panel's far corner is at 600, 450. The offset puts the pivot at 590, 440, and taking off
    // the size gives 490, 390.
    bottom_right.set_anchored_position({-10, -10});
    EXPECT_EQ(bottom_right.screen_rect(), (grumkin::rect{490, 390, 100, 50}));

    auto& strip = rect("strip", &panel.object(), {-40, 60});  // stretched across, 20 in from each side
    strip.set_anchors({0, 1}, {1, 1});
    // The pivot sits halfway along the anchored span, at x 400, so a width of 360 starts at 220.
    // Its bottom lies on the panel's bottom, 450, and the top at 390.
    strip.set_pivot({0.5f, 1});
    EXPECT_EQ(strip.screen_rect(), (grumkin::rect{220, 390, 360, 60}));

    panel.set_anchored_position({-200, -150});
    EXPECT_EQ(corner.screen_rect(), (grumkin::rect{10, 20, 100, 50})) << "children follow their parent";

    // Centring gives (1000 - 400) / 2 = 300, and the offset of -200 still applies, hence 100.
    set_screen_size(1000, 600);
    EXPECT_EQ(panel.screen_rect(), (grumkin::rect{100, 0, 400, 300})) << "the root follows the screen";
}

TEST_F(rect_fixture, a_point_on_the_right_or_bottom_edge_is_outside) {
    // Left and top edges belong to the rectangle, right and bottom do not, so of two that touch
    // just one contains a point on the shared edge.
    const grumkin::rect r{10, 10, 20, 20};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_TRUE(r.contains({29.5f, 29.5f}));
    EXPECT_FALSE(r.contains({30, 15}));
    EXPECT_FALSE(r.contains({15, 30}));
    EXPECT_FALSE(r.contains({9.9f, 15}));
}

TEST_F(rect_fixture, a_root_lies_in_the_screens_safe_part_and_its_children_follow_when_the_insets_change) {
    auto& canvas = rect("canvas", nullptr, {});
    canvas.set_anchors({0, 0}, {1, 1});
    auto& corner = rect("corner", &canvas.object(), {100, 50});
    corner.set_anchors({0, 0}, {0, 0});
    corner.set_pivot({0, 0});
    auto& panel = rect("panel", nullptr, {400, 300});
    // The screen is 800x600; each case's insets, and where the safe part then lies.
    const struct {
        const char* what;
        safe_insets insets;
        grumkin::rect safe;
    } cases[] = {
        {"none", {}, {0, 0, 800, 600}},
        {"a notch on the left", {48, 0, 0, 0}, {48, 0, 752, 600}},
        {"turned: on the right", {0, 0, 48, 0}, {0, 0, 752, 600}},
        {"a home bar", {0, 0, 0, 21}, {0, 0, 800, 579}},
        {"negative insets count as none", {-10, -5, 0, 0}, {0, 0, 800, 600}},
        {"a side takes at most a quarter of the screen", {500, 0, 0, 400}, {200, 0, 600, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_screen_safe_insets(c.insets);
        EXPECT_EQ(safe_screen_rect(), c.safe);
        EXPECT_EQ(canvas.screen_rect(), c.safe) << "a stretched root covers the safe part";
        EXPECT_EQ(corner.screen_rect(), (grumkin::rect{c.safe.x, c.safe.y, 100, 50})) << "its top-left corner is the safe part's";
        EXPECT_EQ(panel.screen_rect().center(), c.safe.center()) << "a fixed root is centred in it";
    }
    // The insets are set outside the fixture's own objects, so they are cleared for the tests that
    // follow.
    set_screen_safe_insets({});
}

TEST(screen_test, the_layout_is_made_for_the_safe_part_of_a_window) {
    struct scale_case {
        const char* what;
        float w, h;
        safe_insets insets;
        float expected;
    };
    // The tighter side decides: 820 less 60 gives 760 / 800 = 0.95, below the 480 / 480 that the
    // height allows. Spare room does not enlarge the layout at once: 1280x720 could hold 800x480
    // at 1.5 but stays at 1, and twice that window gives 2.
    const scale_case cases[] = {
        // A phone's 915x412 points: its height sets the scale; a home bar leaves it, as the safe
        // part still holds the shortest layout, so the controls keep a finger's size.
        {"915x412, a notch", 915, 412, {48, 0, 0, 0}, 412.0f / 480.0f},
        {"915x412, a home bar", 915, 412, {0, 0, 0, 21}, 412.0f / 480.0f},
        {"915x412, none", 915, 412, {}, 412.0f / 480.0f},
        // 844x390 would put the 480-point layout under a finger's size: it gets shorter instead.
        {"844x390, none", 844, 390, {}, finger_points_per_layout_point},
        {"844x390, a home bar", 844, 390, {0, 0, 0, 21}, finger_points_per_layout_point},
        {"844x390, notches and a home bar", 844, 390, {47, 0, 47, 21}, finger_points_per_layout_point},
        // Too short even for the shortest layout: the safe height sets the scale.
        {"740x300", 740, 300, {}, 300.0f / shortest_table_height},
        {"too narrow for 800 points", 820, 480, {0, 0, 60, 0}, 760.0f / 800.0f},
        {"1280x720", 1280, 720, {}, 1.0f},
        {"2560x1440", 2560, 1440, {}, 2.0f},
    };
    for (const scale_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(window_points_per_layout_point(c.w, c.h, c.insets), c.expected);
        const float k = c.expected;
        const safe_insets in = clamped_safe_insets(c.insets, c.w, c.h);
        // A home bar on 915x412 leaves 391 points, about 455 in layout points at a scale of 412 /
        // 480. In a window shorter than the shortest layout, its whole height is the bound
        // instead. The 0.01 allows for float rounding.
        EXPECT_GE((c.h - in.top - in.bottom) / k, std::min(shortest_layout_height, c.h / k) - 0.01f) << "the safe part holds the layout";
        // Whatever the height does to the scale, the width between the insets must still hold 800
        // layout points.
        EXPECT_GE((c.w - in.left - in.right) / k, 800.0f - 0.01f);
    }
}

TEST(screen_test, negative_sizes_count_as_zero) {
    // Each side is limited by itself: the width becomes 0 and the height stays 300.
    set_screen_size(-1, 300);
    EXPECT_EQ(screen_width(), 0);
    EXPECT_EQ(screen_height(), 300);
}

}  // namespace
}  // namespace grumkin
