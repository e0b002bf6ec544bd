#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/screen.h"

namespace grumkin {

/// How the window path runs.
struct window_run_options {
    int width = 1280;  // layout points
    int height = 720;
    /// What of the window the system keeps for itself (window points): a phone's notch or home bar
    /// as its browser says, or set by hand to see and test a phone's screen natively. None on a desktop.
    safe_insets insets;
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
    /// Where the kernel lists the DRM devices, whose render nodes tell a GPU from none.
    std::string drm_root = "/sys/class/drm";
    /// The autoplay bot plays with keys alone (arrows, Tab, Enter), through the keyboard focus.
    bool keys = false;
    /// Writes every announcement (what a screen reader would say) to standard output, a line each.
    bool announce_to_stdout = false;
    /// Called in the iteration after the menu's first frame, whose picture is on the screen by then: what the
    /// start put off may load now, beside that iteration's own work.
    std::function<void()> after_first_frame;
    /// The window shows a game's replay: the replay runs the frames, the window only draws them (no
    /// menu is loaded, and the window's input plays nothing).
    bool replaying = false;
};

}  // namespace grumkin
