#include "app/window_steps.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/browser.h"
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/window_autoplay.h"
#include "app/window_loop.h"
#include "app/window_stats.h"
#include "platform/engine.h"
#include "platform/ui/text_metrics.h"
#include "scenes/game_scene.h"

namespace grumkin {

namespace {

/// The window, its fonts and the menu with its first picture up; nullptr, after a message on
/// standard error, when that cannot be done.
std::unique_ptr<window_loop> open_loop(const window_run_options& options) {
    std::string error;
    renderer_choice choice{true, "headless: SDL's offscreen driver"};
#ifdef __EMSCRIPTEN__
    // Where WebGL draws on the CPU, SDL's software renderer draws the picture for less (at the
    // page's CSS pixels, which the browser scales up).
    choice = choose_web_renderer(webgl_renderer_name());
#endif
    const auto files = find_game_fonts(error);
    if (!files) {
        std::fprintf(stderr, "grumkin: %s\n", error.c_str());
        return nullptr;
    }
    window_options wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.headless = options.headless;
#ifdef __EMSCRIPTEN__
    wo.software = choice.software;
#endif
#ifndef __EMSCRIPTEN__
    // The game takes no typed text, so SDL's input method over the session bus has nothing to do;
    // where no session bus is named, libdbus would start dbus-launch (a process of the game's
    // own, while the window opens) to look for one.
    // Put back once the window is open, for the programs the game starts (the store's browser).
    const bool no_bus = !options.headless && !std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (no_bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    wo.software = options.software;
    // What the machine has is read from the kernel's DRM nodes and the display server's extensions:
    // nothing loads a GL driver to learn that it would draw on the CPU.
    wo.software_for = [&](direct_rendering display) {
        choice = choose_renderer(options.software, std::getenv("SDL_RENDER_DRIVER"), find_render_nodes(options.drm_root), display);
        return choice.software;
    };
    if (options.software && !options.headless) choice = choose_renderer(true, nullptr, {}, direct_rendering::unknown);
#endif
    auto window = sdl_window::open(wo, error);
#ifndef __EMSCRIPTEN__
    if (no_bus) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
#endif
    if (!window) {
        std::fprintf(stderr, "grumkin: %s%s\n", error.c_str(),
                     options.headless ? "" : " (without a display, try --headless)");
        return nullptr;
    }
    auto fonts = ttf_fonts::open(*files, error);
    if (!fonts) {
        std::fprintf(stderr, "grumkin: %s\n", error.c_str());
        return nullptr;
    }
    set_text_metrics(fonts.get());
    if (options.seed) engine::get().random().seed_with(*options.seed);
    register_game_scenes();
    window->set_safe_insets(options.insets);
    auto loop = std::make_unique<window_loop>(options, std::move(window), std::move(fonts));
    if (options.autoplay || options.start_game) loop->add(std::make_unique<window_autoplay>(options));
    if (options.stats) loop->add(std::make_unique<window_stats>(std::move(choice)));
    loop->begin();
    return loop;
}

}  // namespace

std::unique_ptr<window_steps> open_window_steps(const window_run_options& options) { return open_loop(options); }

std::unique_ptr<frame_view> open_frame_view(window_run_options options) {
    options.replaying = true;
    options.autoplay = options.start_game = options.stats = false;
    return open_loop(options);
}

int run_window(const window_run_options& options) {
#ifdef __GLIBC__
    // Large pictures and clips get pages of their own that go back to the system when freed (glibc would
    // raise the threshold after the first free and keep them in the heap), and the sound's and the network's
    // threads share one arena instead of each keeping one.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
    if (!options.screenshots.empty()) ::mkdir(options.screenshots.c_str(), 0755);
    auto loop = open_loop(options);
    if (!loop) return 1;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames: one iteration per animation frame, no native waiting.
    // With simulate_infinite_loop the call does not return until the loop is cancelled.
    emscripten_set_main_loop_arg(
        [](void* a) {
            if (!static_cast<window_loop*>(a)->step()) emscripten_cancel_main_loop();
        },
        loop.get(), 0, 1);
#else
    while (loop->step()) loop->wait();
#endif
    const int status = loop->finish();
    // Scenes go before the fonts and the window they were drawn with.
    engine::get().reset();
    set_text_metrics(nullptr);
    loop.reset();
    SDL_Quit();
    return status;
}

}  // namespace grumkin
