#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grumkin {

/// True when a GL renderer string names one of Mesa's software rasterizers (llvmpipe, softpipe,
/// swrast): SDL's accelerated renderer would draw on the CPU there, slower than its software one.
bool is_software_rasterizer(std::string_view gl_renderer);

/// Which of SDL's renderers the window takes, and why (for --stats).
struct renderer_choice {
    bool software = false;
    std::string reason;
};

/// `--software` first, then SDL's own `SDL_RENDER_DRIVER` (`render_driver`, null when unset), then
/// the GL renderer string of the display when it is known: software on a software rasterizer,
/// accelerated otherwise.
renderer_choice choose_renderer(bool software_flag, const char* render_driver, const std::optional<std::string>& gl_renderer);

}  // namespace grumkin
