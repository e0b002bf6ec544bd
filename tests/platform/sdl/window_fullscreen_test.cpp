#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_window.h"
#include "platform/ui/screen.h"
#include "tests/support/offscreen_window.h"

namespace grumkin {
namespace {

struct fullscreen_case {
    const char* what;
    int width, height;  // the window's size before fullscreen
    SDL_Keycode key;
    Uint16 mod;
};

void press(SDL_Keycode key, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

/// What the window's loop sees after a key: whether it was told to lay out again.
bool drain_told_resized(sdl_window& w) {
    bool resized = false;
    while (auto e = w.next_event(0)) resized = resized || e->kind == input_kind::resized;
    return resized;
}

/// Shows the process's one window, as a window on a display is: SDL resizes a hidden window for
/// fullscreen only once it shows.
void show_the_window() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_ShowWindow(w);
}

/// The window's own size in window points: its layout's size at its layout scale.
vec2 window_points(const sdl_window& w) {
    const vec2 layout = w.size_points();
    return {layout.x * w.layout_scale(), layout.y * w.layout_scale()};
}

/// The layout, the renderer's output and a drawn picture all have the window's own size.
void expect_drawn_at_window_size(sdl_window& w, vec2 points, const std::string& when) {
    SCOPED_TRACE(when);
    const float k = window_points_per_layout_point(points.x, points.y);
    EXPECT_NEAR(w.size_points().x, points.x / k, 0.5f);
    EXPECT_NEAR(w.size_points().y, points.y / k, 0.5f);
    // The offscreen driver draws one pixel per window point.
    EXPECT_NEAR(w.output_size().x, points.x, 0.5f);
    EXPECT_NEAR(w.output_size().y, points.y, 0.5f);
    w.clear(color{10, 120, 40, 255});
    w.present();
    const pixmap p = w.read_pixels();
    EXPECT_NEAR(static_cast<float>(p.width), w.output_size().x, 0.5f);
    EXPECT_NEAR(static_cast<float>(p.height), w.output_size().y, 0.5f);
}

TEST(window_fullscreen, fullscreen_and_back_leave_the_window_and_its_picture_at_the_size_it_had) {
    const fullscreen_case cases[] = {
        {"F11 at the first size", 1280, 720, SDLK_F11, KMOD_NONE},
        {"Alt+Enter", 1280, 720, SDLK_RETURN, KMOD_LALT},
        {"a window the player made smaller", 1000, 600, SDLK_F11, KMOD_NONE},
        {"a window under the smallest layout", 740, 360, SDLK_F11, KMOD_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto w = open_offscreen_window(error, c.width, c.height);
        ASSERT_TRUE(w) << error;
        const vec2 before{static_cast<float>(c.width), static_cast<float>(c.height)};
        show_the_window();
        drain_told_resized(*w);
        ASSERT_NEAR(window_points(*w).x, before.x, 0.5f);
        SDL_Rect screen{};
        ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
        // Twice round: the second fullscreen starts from the size the first gave back.
        for (int round = 0; round < 2; ++round) {
            press(c.key, c.mod);
            EXPECT_TRUE(drain_told_resized(*w));
            EXPECT_TRUE(w->fullscreen());
            EXPECT_NEAR(window_points(*w).x, static_cast<float>(screen.w), 0.5f);
            EXPECT_NEAR(window_points(*w).y, static_cast<float>(screen.h), 0.5f);
            expect_drawn_at_window_size(*w, window_points(*w), "fullscreen, round " + std::to_string(round));

            press(c.key, c.mod);
            EXPECT_TRUE(drain_told_resized(*w));
            EXPECT_FALSE(w->fullscreen());
            EXPECT_NEAR(window_points(*w).x, before.x, 0.5f) << "back to the window's own width";
            EXPECT_NEAR(window_points(*w).y, before.y, 0.5f) << "back to the window's own height";
            expect_drawn_at_window_size(*w, window_points(*w), "back, round " + std::to_string(round));
        }
    }
}

}  // namespace
}  // namespace grumkin
