#pragma once

// The window's run loop, shared by the files of app/ that implement it: the frame loop and pacing
// (window_loop.cpp), the bot and the run's reports (window_reports.cpp), opening it (window_app.cpp).

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/window_app.h"
#include "platform/announce.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_window.h"
#include "sim/autoplay.h"
#include "view/input_router.h"
#include "view/keyboard_player.h"
#include "view/scene_painter.h"
#include "view/table_announcer.h"

namespace grumkin {

/// One program run in the window: input, a frame of the engine, the picture when it changed, the
/// autoplay bot, and the pacing between iterations. `step` is one iteration, so a browser can call
/// it from its own frame callback; `wait` is the native pacing between two.
class window_app final : public window_steps {
public:
    window_app(const window_run_options& o, std::unique_ptr<sdl_window> w, std::unique_ptr<ttf_fonts> f,
               renderer_choice choice)
        : options_(o), window_(std::move(w)), fonts_(std::move(f)), painter_(*window_, *fonts_),
          virtual_clock_(o.headless && o.autoplay), choice_(std::move(choice)) {
        if (o.autoplay) bot_ = std::make_unique<autoplay_bot>(o.seed ? *o.seed ^ 0x5eed5eedull : 7, o.games, !o.screenshots.empty());
        if (o.start_game) bot_ = std::make_unique<autoplay_bot>(autoplay_bot::starter());
        start_ = last_frame_ = now();
        slot_ = 1.0 / std::max(1, window_->refresh_rate());
        if (o.announce_to_stdout) add_announcement_sink(&stdout_sink_);
    }
    ~window_app() override { remove_announcement_sink(&stdout_sink_); }

    /// Puts a first picture up (felt and title) and loads the menu, whose first frame probes the network.
    void begin();

    /// One iteration; false when the game is over.
    bool step() override;

    bool settled() const override { return quiet_ >= 1; }
    const keyboard_focus& keyboard() const override { return router_.focus(); }

    /// Native pacing: the next frame slot while things move; while nothing moves, sleep until input,
    /// the next timed sequence, or a half-second guard.
    void wait();

    /// The run's closing lines; the exit status.
    int finish();

private:
    double now() const { return virtual_clock_ ? virtual_now_ : wall(); }
    static double wall();

    /// SDL's audio starts after the video and after the first menu frame (finding the sound device
    /// can take a tenth of a second); the scene's theme, started into the silent output, starts again.
    void open_sound(const scene& s);

    /// One line for each game the bot has seen end since the last report.
    void report_ended_games();

    void draw(const scene* s);
    /// Keeps the painter's pieces when they add up to more than ever before in the run.
    void note_kept();

    void update_screen();

    /// Waits until `deadline` (real time); input arriving meanwhile is kept for the next step, and
    /// ends the wait early when `input_wakes`.
    void wait_until(double deadline, bool input_wakes);

    /// The bot's next move, with its screenshots and deal lines; false when it is done.
    bool autoplay_step(const scene& s);

    /// The bot's taps made with keys: each target is reached with Tab and the arrows, then Enter.
    bool keys_step(const scene& s);

    /// The four rows as dealt, slot by slot.
    static void print_deal();

    /// The table the continue control put back, on one line in the kept text.
    static void print_continued(const scene& s);

    /// Draws the scene and writes it as NAME.png in the screenshots' directory.
    void screenshot(const scene& s, const std::string& name);

    /// The --stats lines: renderer, start-up, frame work and peak memory.
    void print_stats();

    /// Shared libraries the process maps now (distinct files in /proc/self/maps); -1 where it cannot be read.
    static int mapped_shared_libraries();

    window_run_options options_;
    std::unique_ptr<sdl_window> window_;
    std::unique_ptr<ttf_fonts> fonts_;
    std::unique_ptr<sdl_audio> audio_;
    scene_painter painter_;
    input_router router_;
    std::unique_ptr<autoplay_bot> bot_;
    std::deque<input_event> queued_;
    vec2 screen_{};

    bool virtual_clock_;
    double virtual_now_ = 0.0;
    double start_ = 0.0, last_frame_ = 0.0, slot_ = 1.0 / 60.0;
    double start_wall_ = wall();
    double longest_gap_ = 0.0, longest_gap_in_play_ = 0.0;
    std::uint64_t prepared_frame_ = 0;
    double first_picture_ = 0.0, first_menu_ = -1.0, prepared_ = 0.0, first_menu_epoch_ = 0.0;
    int libraries_at_first_menu_ = -1;
    bool woke_from_idle_ = false;
    bool prepare_next_ = false;
    bool pending_taps_ = false;
    bool redraw_ = true;
    std::uint64_t drawn_ = 0;
    int quiet_ = 0;
    std::uint64_t frames_ = 0, draws_ = 0;
    int reported_games_ = 0;
    std::vector<double> frame_work_;
    // The painter's pieces when it held the most (for --stats).
    std::vector<scene_painter::kept_piece> most_kept_;
    std::size_t most_kept_bytes_ = 0;
    renderer_choice choice_;

    table_announcer announcer_;
    struct stdout_announcements final : announcement_sink {
        void say(std::string_view sentence, announce_level) override {
            std::fwrite(sentence.data(), 1, sentence.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    } stdout_sink_;
    keyboard_player keys_;
    std::string key_target_;
    int unreachable_by_keys_ = 0;
    bool keys_failed_ = false;
    std::uint64_t keys_pressed_ = 0;
    std::set<std::string> focus_shots_;
};

}  // namespace grumkin
