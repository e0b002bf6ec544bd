#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace grumkin {
namespace {

struct rect_fixture : ::testing::Test {
    headless_platform platform;
    scene* s = nullptr;

    void SetUp() override {
        set_screen_size(800, 600);
        platform.eng().register_scene("ui", [](scene&) {});
        platform.eng().load_scene("ui");
        platform.step();
        s = &platform.current();
    }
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

TEST(screen_test, negative_sizes_count_as_zero) {
    set_screen_size(-1, 300);
    EXPECT_EQ(screen_width(), 0);
    EXPECT_EQ(screen_height(), 300);
}

}  // namespace
}  // namespace grumkin
