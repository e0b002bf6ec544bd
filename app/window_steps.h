#pragma once

#include <memory>

#include "app/window_run_options.h"

namespace grumkin {

class keyboard_focus;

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
    /// The window's safe insets changed (window points), as when a phone turns: laid out and
    /// drawn again in the next iteration.
    virtual void set_safe_insets(const safe_insets& points) = 0;
};

/// A window that shows the frames someone else runs (a game's replay).
class frame_view {
public:
    virtual ~frame_view() = default;
    /// Draws the frame just run and waits for the next frame's slot; false once the window is closed.
    virtual bool show() = 0;
};

/// Opens the window and its fonts as `run_window` does, without a scene: `options.replaying` is set.
std::unique_ptr<frame_view> open_frame_view(window_run_options options);

/// Opens the window, its fonts and the menu as `run_window` does and puts up the first picture;
/// nullptr, after a message on standard error, when that cannot be done.
std::unique_ptr<window_steps> open_window_steps(const window_run_options& options);

}  // namespace grumkin
