#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "app/window_observer.h"
#include "app/window_steps.h"
#include "platform/announce.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_window.h"
#include "view/input_router.h"
#include "view/scene_painter.h"
#include "view/table_announcer.h"

namespace grumkin {

/// One program run in the window: input, a frame of the engine, the picture when it changed, and the
/// pacing between iterations. `step` is one iteration, so a browser can call it from its own frame
/// callback; `wait` is the native pacing between two. Bots, screenshots and figures watch it as
/// `window_observer`s and act through its taps and keys, as a player would.
class window_loop final : public window_steps, public frame_view {
public:
    window_loop(const window_run_options& o, std::unique_ptr<sdl_window> w, std::unique_ptr<ttf_fonts> f);
    ~window_loop() override;

    /// Observers are called in the order they were added; the loop owns them.
    void add(std::unique_ptr<window_observer> o) { observers_.push_back(std::move(o)); }

    /// Puts a first picture up (felt and title) and loads the menu, whose first frame probes the network.
    void begin();

    /// One iteration; false when the game is over.
    bool step() override;
    /// For a replay, which runs the frames itself: the window's input (a close ends it), the picture, the pacing.
    bool show() override;

    bool settled() const override { return quiet_ >= 1; }
    const keyboard_focus& keyboard() const override { return router_.focus(); }
    void set_safe_insets(const safe_insets& points) override;

    /// Native pacing: the next frame slot while things move; while nothing moves, sleep until input,
    /// the next timed sequence, or a half-second guard.
    void wait();

    /// The observers' closing lines; the exit status.
    int finish();

    // What observers act through and read.
    /// A tap (press and release) at `point`, handled in the next iteration.
    void tap(vec2 point);
    /// A navigation key, handled in the next iteration.
    void press(nav_key k);
    /// Draws `s` again and reads the picture back, leaving it on the screen.
    pixmap picture_of(const scene& s);
    vec2 screen() const { return screen_; }
    const input_router& input() const { return router_; }
    const sdl_window& window() const { return *window_; }
    const scene_painter& painter() const { return painter_; }
    const ttf_fonts& fonts() const { return *fonts_; }
    /// Null until the sound opens (after the menu's first frame).
    const sdl_audio* audio() const { return audio_.get(); }
    std::uint64_t frames() const { return frames_; }
    std::uint64_t draws() const { return draws_; }
    static double wall();

private:
    double now() const { return virtual_clock_ ? virtual_now_ : wall(); }

    /// Input that arrived since the last iteration; false on a quit.
    bool take_input();
    /// The card pictures and the sound, in the iteration after the menu's first frame.
    void prepare_after_first_menu();
    /// The engine's frame with the time since the last; false when the game asked to quit.
    bool frame();
    /// The picture when what it shows changed; whether it did.
    bool draw_if_changed(const scene* s);

    /// SDL's audio starts after the video and after the first menu frame (finding the sound device
    /// can take a tenth of a second); the scene's theme, started into the silent output, starts again.
    void open_sound(const scene& s);
    void draw(const scene* s);
    void update_screen();
    /// Waits until `deadline` (real time); input arriving meanwhile is kept for the next step, and
    /// ends the wait early when `input_wakes`.
    void wait_until(double deadline, bool input_wakes);

    window_run_options options_;
    std::unique_ptr<sdl_window> window_;
    std::unique_ptr<ttf_fonts> fonts_;
    std::unique_ptr<sdl_audio> audio_;
    scene_painter painter_;
    input_router router_;
    table_announcer announcer_;
    std::vector<std::unique_ptr<window_observer>> observers_;
    std::deque<input_event> queued_;
    vec2 screen_{};

    bool virtual_clock_;
    double virtual_now_ = 0.0;
    double last_frame_ = 0.0, slot_ = 1.0 / 60.0;
    bool woke_from_idle_ = false;
    bool menu_drawn_ = false;
    bool prepare_next_ = false;
    bool pending_taps_ = false;
    bool redraw_ = true;
    std::uint64_t drawn_ = 0;
    int quiet_ = 0;
    std::uint64_t frames_ = 0, draws_ = 0;

    struct stdout_announcements final : announcement_sink {
        void say(std::string_view sentence, announce_level) override;
    } stdout_sink_;
};

}  // namespace grumkin
