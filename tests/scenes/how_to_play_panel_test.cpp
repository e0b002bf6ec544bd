#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/shared_panels.h"
#include "tests/menus/menu_fixture.h"
#include "tests/support/offscreen_window.h"
#include "view/scene_painter.h"

namespace grumkin {
namespace {

struct panel_case {
    const char* scene;
    int width, height;  // the window, in points
};

/// The how-to-play panel of either scene, drawn by SDL's software renderer in an offscreen window
/// of the case's size with the game's fonts: what a player reads.
class how_to_play_panel : public testing::menu_fixture,
                          public ::testing::WithParamInterface<panel_case>,
                          protected offscreen_painting {
protected:
    void SetUp() override {
        const std::string error = open_painting(GetParam().width, GetParam().height);
        ASSERT_TRUE(error.empty()) << error;
        menu_fixture::SetUp();
    }
    void TearDown() override {
        menu_fixture::TearDown();
        platform.eng().reset();
        close_painting();
    }
    rect rect_of(const char* name) {
        return platform.current().find(name)->get_component<rect_transform>()->screen_rect();
    }
};

/// The label's ink: the panel's text colour, darker than the panel, its edge and its buttons.
bool ink(color c) { return c.r < 90 && c.g < 90 && c.b < 90; }

TEST_P(how_to_play_panel, shows_the_whole_text_inside_its_box_at_a_readable_size) {
    if (std::string(GetParam().scene) == menu_scene_names::scene)
        load_menu();
    else
        load_game();
    game_object* panel = platform.current().find(menu_scene_names::how_to_play_panel);
    ASSERT_TRUE(panel);
    panel->set_active(true);
    platform.step();
    force_update_canvases();

    const label& text = *platform.current().find(how_to_play_text_name)->get_component<label>();
    // The longer text: the 13-card draw and the seat that draws again are in it.
    EXPECT_GE(text.lines().size(), 8u);
    const float on_screen = static_cast<float>(text.font_size()) * window->layout_scale();
    EXPECT_GE(on_screen, 15.0f) << "points on the window";

    painter->draw(&platform.current(), screen);
    const pixmap p = window->read_pixels();
    ASSERT_FALSE(p.empty());
    const float px = static_cast<float>(p.width) / screen.x;  // pixels per layout point
    const rect box = rect_of(how_to_play_text_name);
    const rect whole = rect_of(menu_scene_names::how_to_play_panel);
    const auto to_px = [px](float v) { return static_cast<int>(v * px); };

    int inside = 0, lowest = -1;
    for (int y = to_px(box.y); y < to_px(box.y + box.h); ++y)
        for (int x = to_px(box.x); x < to_px(box.x + box.w); ++x)
            if (ink(p.at(x, y))) {
                ++inside;
                lowest = y;
            }
    EXPECT_GT(inside, 1000) << "the text is drawn";
    // Below the text's box down to the panel's edge (the close control lies there) no line shows;
    // across the box's width, clear of the panel's rounded corners.
    int below = 0;
    for (int y = to_px(box.y + box.h) + 1; y < to_px(whole.y + whole.h) - 3; ++y)
        for (int x = to_px(box.x); x < to_px(box.x + box.w); ++x)
            if (ink(p.at(x, y))) ++below;
    EXPECT_EQ(below, 0) << "text below its box; the lowest ink inside is at row " << lowest << " of a box ending at row "
                        << to_px(box.y + box.h);
}

INSTANTIATE_TEST_SUITE_P(both_scenes, how_to_play_panel,
                         ::testing::Values(panel_case{menu_scene_names::scene, 1280, 720},
                                           panel_case{menu_scene_names::scene, 800, 480},
                                           panel_case{menu_scene_names::scene, 844, 390},
                                           panel_case{menu_scene_names::scene, 740, 360},
                                           panel_case{menu_scene_names::scene, 915, 412},
                                           panel_case{game_scene_names::scene, 1280, 720},
                                           panel_case{game_scene_names::scene, 800, 480},
                                           panel_case{game_scene_names::scene, 844, 390},
                                           panel_case{game_scene_names::scene, 740, 360},
                                           panel_case{game_scene_names::scene, 915, 412},
                                           panel_case{game_scene_names::scene, 2560, 1440}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace grumkin
