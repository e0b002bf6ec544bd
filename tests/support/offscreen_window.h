#pragma once

#include <memory>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_window.h"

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

}  // namespace grumkin
