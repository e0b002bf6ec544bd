#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace grumkin {

/// How the window path runs.
struct window_run_options {
    int width = 1280;  // layout points
    int height = 720;
    bool headless = false;
    bool software = false;
    bool autoplay = false;
    /// Presses the menu's start control as a tap would, then leaves the game to the player.
    bool start_game = false;
    int games = 1;
    std::optional<std::uint64_t> seed;
    /// Where autoplay writes its PNG screenshots; empty for none.
    std::string screenshots;
    /// Ends the run after this many frames.
    std::optional<std::uint64_t> quit_after_frames;
    /// Prints start-up and frame figures on exit.
    bool stats = false;
};

/// Opens the window on the menu scene and runs the game until it quits; the exit status.
int run_window(const window_run_options& options);

}  // namespace grumkin
