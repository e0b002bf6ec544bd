#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace grumkin {

class keyboard_focus;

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
    /// Where the kernel lists the DRM devices, whose render nodes tell a GPU from none.
    std::string drm_root = "/sys/class/drm";
    /// The autoplay bot plays with keys alone (arrows, Tab, Enter), through the keyboard focus.
    bool keys = false;
    /// Writes every announcement (what a screen reader would say) to standard output, a line each.
    bool announce_to_stdout = false;
    /// Called in the iteration after the menu's first frame, whose picture is on the screen by then: what the
    /// start put off may load now, beside that iteration's own work.
    std::function<void()> after_first_frame;
};

/// Opens the window on the menu scene and runs the game until it quits; the exit status.
int run_window(const window_run_options& options);

/// The game in its window one iteration at a time, for a host that owns the frame loop (the
/// browser): input, a frame, the picture when it changed, the autoplay bot.
class window_steps {
public:
    virtual ~window_steps() = default;
    /// One iteration; false when the game is over.
    virtual bool step() = 0;
    /// The last iteration drew nothing new: what is on the screen is what the game shows.
    virtual bool settled() const = 0;
    /// Where the keyboard focus is, for a host that plays or tests by keys.
    virtual const keyboard_focus& keyboard() const = 0;
};

/// Opens the window, its fonts and the menu as `run_window` does and puts up the first picture;
/// nullptr, after a message on standard error, when that cannot be done.
std::unique_ptr<window_steps> open_window_steps(const window_run_options& options);

}  // namespace grumkin
