#include <SDL.h>

#include <memory>
#include <string>

#include "platform/tap_point.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/screen.h"
#include "tests/support/game_fixture.h"
#include "tests/support/offscreen_window.h"
#include "view/input_router.h"

namespace grumkin {
namespace {

/// The dealt table in a 2560x1440 offscreen window, which shows the 1280x720 layout scaled up.
/// Clicks go in as SDL mouse events at the window's own pixels, where the picture shows a thing.
class large_window : public testing::dealt_game, protected offscreen_screen {
protected:
    input_router router;

    void SetUp() override {
        dealt_game::SetUp();
        const std::string error = open_screen(2560, 1440);
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { window.reset(); }

    /// A click at the window pixel where layout point `p` is drawn.
    void click_drawn(vec2 p) {
        const float px = window->output_size().x / screen.x;
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(p.x * px + 0.5f);
            e.button.y = static_cast<Sint32>(p.y * px + 0.5f);
            SDL_PushEvent(&e);
        }
        while (auto e = window->next_event(0)) router.handle(*e, screen);
        platform.step();
    }
    vec2 point_of(game_object& o) {
        const auto p = tap_point(platform.current(), o, screen);
        EXPECT_TRUE(p) << o.name();
        return p.value_or(vec2{});
    }
};

TEST_F(large_window, shows_the_1280x720_layout_twice_as_large_and_clicks_land_where_it_is_drawn) {
    EXPECT_FLOAT_EQ(screen.x, 1280.0f);
    EXPECT_FLOAT_EQ(screen.y, 720.0f);
    EXPECT_FLOAT_EQ(window->layout_scale(), 2.0f);
    EXPECT_FLOAT_EQ(window->output_size().x, 2560.0f) << "drawn at the window's full size";

    click_drawn(point_of(card(14)));
    EXPECT_EQ(card_state::card_owner[13], "pair_a") << "the card under the click was selected";
    settle();
    click_drawn(point_of(*platform.current().find(game_scene_names::pause_control)));
    EXPECT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self()) << "the pause control was reached";
}

}  // namespace
}  // namespace grumkin
