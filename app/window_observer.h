#pragma once

namespace grumkin {

class scene;
class window_loop;

/// What watches the window's loop without being part of it (the bots, the screenshots, the --stats
/// figures): the loop calls these at fixed points of an iteration, in the order the observers were added.
class window_observer {
public:
    virtual ~window_observer() = default;
    /// The first picture (felt and title) is on the screen, before the menu loads.
    virtual void first_picture(window_loop&) {}
    /// The card pictures were made, in the iteration after the menu's first frame, taking `seconds`.
    virtual void cards_prepared(window_loop&, double seconds) { (void)seconds; }
    /// Before the engine's frame: the time since the frame before; `after_idle` when the loop slept
    /// idle through it (nothing moved, so the gap says nothing of the frames' work).
    virtual void frame_begins(window_loop&, double gap, bool after_idle) { (void)gap, (void)after_idle; }
    /// A changed picture of `s` (null before any scene) was just put on the screen.
    virtual void drawn(window_loop&, const scene* s) { (void)s; }
    /// The picture has not changed since the iteration before; false ends the run.
    virtual bool settled(window_loop&, const scene& s) { return (void)s, true; }
    /// The run's closing lines; nonzero when the run failed.
    virtual int finish(window_loop&) { return 0; }
};

}  // namespace grumkin
