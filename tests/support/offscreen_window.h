#pragma once

#include <memory>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_metrics.h"
#include "view/scene_painter.h"

namespace grumkin {

/// SDL's real renderer in its offscreen mode, for tests that look at what is drawn; `software`
/// forces the software renderer, as on a machine without a GPU.
inline std::unique_ptr<sdl_window> open_offscreen_window(std::string& error, int width = 1280, int height = 720,
                                                         bool software = false) {
    window_options o;
    o.headless = true;
    o.software = software;
    o.width = width;
    o.height = height;
    return sdl_window::open(o, error);
}

/// The game's own fonts, found as the game finds them; null with `error` when they are missing.
inline std::unique_ptr<ttf_fonts> open_game_fonts(std::string& error) {
    const auto files = find_game_fonts(error);
    return files ? ttf_fonts::open(*files, error) : nullptr;
}

/// An offscreen window of the given size with the screen set to its size in points: what a test of
/// the window's input holds.
struct offscreen_screen {
    std::unique_ptr<sdl_window> window;
    vec2 screen{};

    /// Empty when the window is open; otherwise why not.
    std::string open_screen(int width = 1280, int height = 720, bool software = false) {
        std::string error;
        window = open_offscreen_window(error, width, height, software);
        if (!window) return error.empty() ? "no offscreen window" : error;
        take_window_size();
        return {};
    }
    /// The screen is the window's size in points again, after the window changed it.
    void take_window_size() {
        screen = window->size_points();
        set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
};

/// What a test of the drawn picture holds besides: the game's fonts as the text metrics and a
/// painter for the window. A fixture opens it before its scenes are built and closes it after
/// they are gone.
struct offscreen_painting : offscreen_screen {
    std::unique_ptr<ttf_fonts> fonts;
    std::unique_ptr<scene_painter> painter;

    /// Empty when all is open; otherwise why not.
    std::string open_painting(int width = 1280, int height = 720, bool software = false) {
        if (std::string error = open_screen(width, height, software); !error.empty()) return error;
        std::string error;
        fonts = open_game_fonts(error);
        if (!fonts) return error.empty() ? "no fonts" : error;
        set_text_metrics(fonts.get());
        painter = std::make_unique<scene_painter>(*window, *fonts);
        return {};
    }
    void close_painting() {
        painter.reset();
        set_text_metrics(nullptr);
        fonts.reset();
        window.reset();
    }
};

}  // namespace grumkin
