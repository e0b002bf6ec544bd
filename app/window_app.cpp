#include "app/window_app.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <vector>

#include "game/card_state.h"
#include "game/table_snapshot.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/sdl/gl_renderer_lookup.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_mixer_audio.h"
#include "platform/sdl/png_writer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_metrics.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "platform/announce.h"
#include "view/autoplay.h"
#include "view/focus_ring.h"
#include "view/keyboard_player.h"
#include "view/table_announcer.h"
#include "view/input_router.h"
#include "view/scene_painter.h"
#include "view/sound_design.h"

namespace grumkin {

namespace {

[[maybe_unused]] std::string display_name() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "";
}

/// One program run in the window: input, a frame of the engine, the picture when it changed, the
/// autoplay bot, and the pacing between iterations. `step` is one iteration, so a browser can call
/// it from its own frame callback; `wait` is the native pacing between two.
class window_app final : public window_steps {
public:
    window_app(const window_run_options& o, std::unique_ptr<sdl_window> w, std::unique_ptr<ttf_fonts> f,
               renderer_choice choice, bool look_again)
        : options_(o), window_(std::move(w)), fonts_(std::move(f)), painter_(*window_, *fonts_),
          virtual_clock_(o.headless && o.autoplay), choice_(std::move(choice)), look_again_(look_again) {
        if (o.autoplay) bot_ = std::make_unique<autoplay_bot>(o.seed ? *o.seed ^ 0x5eed5eedull : 7, o.games, !o.screenshots.empty());
        if (o.start_game) bot_ = std::make_unique<autoplay_bot>(autoplay_bot::starter());
        start_ = last_frame_ = now();
        slot_ = 1.0 / std::max(1, window_->refresh_rate());
        if (o.announce_to_stdout) add_announcement_sink(&stdout_sink_);
    }
    ~window_app() override { remove_announcement_sink(&stdout_sink_); }

    /// Puts a first picture up (felt and title) and loads the menu, whose first frame probes the network.
    void begin() {
        update_screen();
        painter_.draw(nullptr, screen_);
        window_->present();
        first_picture_ = wall() - start_wall_;
        engine::get().load_scene(menu_scene_names::scene);
    }

    /// One iteration; false when the game is over.
    bool step() override {
        while (auto e = window_->next_event(0)) queued_.push_back(*e);
        for (const input_event& e : queued_) {
            if (e.kind == input_kind::quit) return false;
            if (e.kind == input_kind::resized || e.kind == input_kind::exposed) {
                update_screen();
                redraw_ = true;
            }
            router_.handle(e, screen_);
        }
        queued_.clear();
        if (prepare_next_) {
            prepare_next_ = false;
            const double started = wall();
            painter_.prepare_cards(screen_);
            if (const scene* current = engine::get().current_scene()) open_sound(*current);
            prepared_ = wall() - started;
            prepared_frame_ = frames_;
        }

        const double t = now();
        double dt = t - last_frame_;
        // A stall while things move (a dragged window) must not throw glides across the table; after
        // an idle sleep the whole time passes, so the timer that woke the loop is due.
        if (!woke_from_idle_) {
            longest_gap_ = std::max(longest_gap_, dt);
            if (prepared_frame_ > 0 && frames_ > prepared_frame_) longest_gap_in_play_ = std::max(longest_gap_in_play_, dt);
            dt = std::min(dt, 0.1);
        }
        woke_from_idle_ = false;
        last_frame_ = t;
        engine& e = engine::get();
        const double work_start = wall();
        e.frame(static_cast<float>(dt));
        ++frames_;
        if (audio_) audio_->update();
        if (e.quit_requested()) return false;

        const scene* s = e.current_scene();
        router_.focus().update(s, screen_);
        announcer_.observe(s);
        const std::uint64_t signature = painter_.picture_signature(s, screen_) ^ (router_.focus().signature() * 31);
        const bool changed = redraw_ || signature != drawn_;
        if (changed) {
            draw(s);
            window_->present();
            drawn_ = signature;
            redraw_ = false;
            ++draws_;
            if (s && s->name() == menu_scene_names::scene && first_menu_ < 0) {
                first_menu_ = wall() - start_wall_;
                timespec ts{};
                clock_gettime(CLOCK_REALTIME, &ts);
                first_menu_epoch_ = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
                // The table's pictures are made in the next iteration, not in the deal's first frame:
                // the menu is on the screen first (a browser shows a frame only once its iteration ends).
                prepare_next_ = true;
            }
        }
        look_at_gl_renderer_again();
        if (changed && bot_ && s && !options_.screenshots.empty())
            if (const auto shot = bot_->moving_moment(*s)) screenshot(*s, *shot);
        quiet_ = changed ? 0 : quiet_ + 1;
        if (changed) frame_work_.push_back(wall() - work_start);

        if (bot_ && s && quiet_ >= 1 && !autoplay_step(*s)) return false;
        if (options_.quit_after_frames && frames_ >= *options_.quit_after_frames) return false;
        return true;
    }

    bool settled() const override { return quiet_ >= 1; }
    const keyboard_focus& keyboard() const override { return router_.focus(); }

    /// Native pacing: the next frame slot while things move; while nothing moves, sleep until input,
    /// the next timed sequence, or a half-second guard.
    void wait() {
        engine& e = engine::get();
        // Clips still being made keep the loop turning, so a theme waiting for its clip starts on time.
        const bool moving = quiet_ < 2 || e.keep_awake_requested() || !queued_.empty() || (audio_ && !audio_->clips_ready());
        if (virtual_clock_) {
            double step = slot_;
            if (!moving && !pending_taps_) {
                const auto wake = e.seconds_to_next_wake();
                step = wake ? std::max(*wake, slot_) : slot_;
                woke_from_idle_ = true;
            }
            pending_taps_ = false;
            virtual_now_ += step;
            return;
        }
        if (moving) {
            if (window_->vsync() && quiet_ == 0) return;  // the present waited for the display
            wait_until(last_frame_ + slot_, false);
            return;
        }
        double sleep = 0.5;
        if (const auto wake = e.seconds_to_next_wake()) sleep = std::min(sleep, *wake);
        wait_until(now() + sleep, true);
        woke_from_idle_ = true;
    }

    int finish() {
#ifndef __EMSCRIPTEN__
        // A short run still keeps what its lookup found.
        if (lookup_ && lookup_->wait(1000))
            remember_gl_renderer(options_.renderer_memory, display_name(), lookup_->result().value_or(""));
        lookup_.reset();
#endif
        int status = 0;
        if (bot_ && options_.autoplay) {
            std::printf("autoplay: %d of %d games ended\n", bot_->games_ended(), options_.games);
            if (options_.keys)
                std::printf("autoplay: %llu keys pressed, %llu pointer presses\n", static_cast<unsigned long long>(keys_pressed_),
                            static_cast<unsigned long long>(router_.presses()));
            if (keys_failed_) status = 1;
            if (!bot_->failure().empty()) {
                std::fprintf(stderr, "grumkin: autoplay stopped: %s\n", bot_->failure().c_str());
                status = 1;
            } else if (bot_->games_ended() < options_.games && !options_.quit_after_frames) {
                status = 1;
            }
        }
        if (options_.stats) print_stats();
        return status;
    }

private:
    double now() const { return virtual_clock_ ? virtual_now_ : wall(); }
    static double wall() {
        return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    }

    /// SDL's audio starts after the video and after the first menu frame (finding the sound device
    /// can take a tenth of a second); the scene's theme, started into the silent output, starts again.
    void open_sound(const scene& s) {
        audio_ = std::make_unique<sdl_mixer_audio>(game_clips());
        for (const auto& o : s.objects())
            if (auto* source = o->get_component<audio_source>(); source && source->started() && source->play_on_start())
                source->play();
    }

    /// The display's GL renderer string, when none is kept or the one kept is older than a day
    /// (a new GPU or driver is then found), is looked up once the menu is up, for the next start.
    /// One line for each game the bot has seen end since the last report.
    void report_ended_games() {
        if (bot_->games_ended() <= reported_games_) return;
        reported_games_ = bot_->games_ended();
        std::printf("autoplay: game %d ended, loser %s, result panel shown\n", reported_games_, audioscript::loser_is.c_str());
        std::fflush(stdout);
    }

    void look_at_gl_renderer_again() {
        if (look_again_ && first_menu_ >= 0 && !options_.renderer_memory.empty()) {
            look_again_ = false;
#ifndef __EMSCRIPTEN__
            lookup_ = gl_renderer_lookup::start("/proc/self/exe");
#endif
        }
#ifndef __EMSCRIPTEN__
        if (lookup_ && lookup_->poll()) {
            remember_gl_renderer(options_.renderer_memory, display_name(), lookup_->result().value_or(""));
            lookup_.reset();
        }
#endif
    }

    void draw(const scene* s) {
        painter_.draw(s, screen_);
        draw_focus_ring(*window_, router_.focus(), screen_);
    }

    void update_screen() {
        screen_ = window_->size_points();
        set_screen_size(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    }

    /// Waits until `deadline` (real time); input arriving meanwhile is kept for the next step, and
    /// ends the wait early when `input_wakes`.
    void wait_until(double deadline, bool input_wakes) {
        while (true) {
            const double left = deadline - wall();
            if (left <= 0.0) return;
            const int ms = std::max(1, static_cast<int>(left * 1000.0));
            if (auto e = window_->next_event(ms)) {
                queued_.push_back(*e);
                if (input_wakes) return;
            }
        }
    }

    bool autoplay_step(const scene& s) {
        // With keys, a tap is done only at its Enter: the picture after it is the one to keep.
        const bool tapping_by_keys = options_.keys && !key_target_.empty();
        if (const auto shot = tapping_by_keys ? std::nullopt : bot_->moment(s)) {
            if (*shot == "deal") bot_->continued() ? print_continued(s) : print_deal();
            if (!options_.screenshots.empty()) screenshot(s, *shot);
        }
        if (options_.keys) return keys_step(s);
        const autoplay_action a = bot_->next(s, screen_);
        if (a.what == autoplay_action::kind::quit) return false;
        if (a.what == autoplay_action::kind::tap) {
            window_->inject_click(a.point, true);
            window_->inject_click(a.point, false);
            pending_taps_ = true;
        }
        report_ended_games();
        return true;
    }

    /// The bot's taps made with keys: each target is reached with Tab and the arrows, then Enter.
    bool keys_step(const scene& s) {
        const keyboard_focus& focus = router_.focus();
        if (!options_.screenshots.empty() && focus.visible() && s.name() == game_scene_names::scene) {
            static const char* const names[] = {"focus_row", "focus_draw", "focus_control"};
            const char* shot = names[static_cast<int>(focus.focused_item()->group)];
            if (focus_shots_.insert(shot).second) screenshot(s, shot);
        }
        if (key_target_.empty()) {
            const autoplay_action a = bot_->next(s, screen_);
            if (a.what == autoplay_action::kind::quit) return false;
            if (a.what == autoplay_action::kind::tap) key_target_ = a.target;
        }
        if (!key_target_.empty()) {
            const nav_key k = keys_.next_key(focus, key_target_);
            if (k == nav_key::none) {
                // A target can be out of reach while a card still glides; for long, the keys fail.
                if (++unreachable_by_keys_ > 600) {
                    std::fprintf(stderr, "grumkin: autoplay stopped: the keys cannot reach %s\n", key_target_.c_str());
                    keys_failed_ = true;
                    return false;
                }
            } else {
                unreachable_by_keys_ = 0;
                window_->inject_key(k);
                pending_taps_ = true;
                ++keys_pressed_;
                if (k == nav_key::activate) key_target_.clear();
            }
        }
        report_ended_games();
        return true;
    }

    /// The four rows as dealt, slot by slot.
    static void print_deal() {
        std::printf("autoplay: the deal\n");
        for (const char* seat : {"a", "b", "c", "d"}) {
            std::string by_slot[14];
            for (int n = 1; n <= card_state::card_count; ++n)
                if (card_state::card_owner[n - 1] == seat && card_state::card_location[n - 1] >= 1 &&
                    card_state::card_location[n - 1] <= 13)
                    by_slot[card_state::card_location[n - 1]] = card_state::card_name[n - 1];
            std::printf("%s:", seat);
            for (int slot = 1; slot <= 13; ++slot)
                if (!by_slot[slot].empty()) std::printf(" [%s]", by_slot[slot].c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    /// The table the continue control put back, on one line in the kept text.
    static void print_continued(const scene& s) {
        std::vector<game_object*> cards;
        for (const auto& name : card_state::pack_names()) cards.push_back(s.find(name));
        std::string line = table_snapshot::take(cards).encode().body;
        for (char& c : line)
            if (c == '\n') c = ';';
        std::printf("autoplay: continued a kept game: %s\n", line.c_str());
        std::fflush(stdout);
    }

    void screenshot(const scene& s, const std::string& name) {
        draw(&s);
        const pixmap p = window_->read_pixels();
        window_->present();
        const std::string path = options_.screenshots + "/" + name + ".png";
        std::string error;
        if (save_png(p, path, error))
            std::printf("screenshot %s\n", path.c_str());
        else
            std::fprintf(stderr, "grumkin: cannot write %s: %s\n", path.c_str(), error.c_str());
    }

    void print_stats() {
        std::vector<double> w(frame_work_.begin(), frame_work_.end());
        std::sort(w.begin(), w.end());
        const auto pct = [&](double q) { return w.empty() ? 0.0 : w[std::min(w.size() - 1, static_cast<std::size_t>(q * w.size()))]; };
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("renderer %s: %s\n", window_->renderer_name().c_str(), choice_.reason.c_str());
        std::printf("renderer %s%s; first picture %.1f ms, first menu frame %.1f ms after start-up; card pictures %.1f ms, in the next iteration\n",
                    window_->renderer_name().c_str(), window_->vsync() ? " (vsync)" : "", first_picture_ * 1000.0,
                    first_menu_ * 1000.0, prepared_ * 1000.0);
        std::printf("first menu frame at %.6f s since the epoch; %d card pictures, %d label pictures made\n",
                    first_menu_epoch_, painter_.card_pictures_made(), painter_.label_pictures_made());
        std::printf("%llu frames, %llu drawn; drawn frame work p50 %.3f ms, p99 %.3f ms; peak resident %.1f MB\n",
                    static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(draws_), pct(0.5) * 1000.0,
                    pct(0.99) * 1000.0, static_cast<double>(u.ru_maxrss) / 1024.0);
        // Between two frames of an awake loop (its idle sleeps left out): a frame held by work shows here.
        std::printf("longest gap between frames %.1f ms, %.1f ms after the card pictures were made\n",
                    longest_gap_ * 1000.0, longest_gap_in_play_ * 1000.0);
    }

    window_run_options options_;
    std::unique_ptr<sdl_window> window_;
    std::unique_ptr<ttf_fonts> fonts_;
    std::unique_ptr<sdl_mixer_audio> audio_;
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
    bool woke_from_idle_ = false;
    bool prepare_next_ = false;
    bool pending_taps_ = false;
    bool redraw_ = true;
    std::uint64_t drawn_ = 0;
    int quiet_ = 0;
    std::uint64_t frames_ = 0, draws_ = 0;
    int reported_games_ = 0;
    std::vector<double> frame_work_;
    renderer_choice choice_;
    bool look_again_ = false;
    std::unique_ptr<gl_renderer_lookup> lookup_;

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

}  // namespace

namespace {

/// The window, its fonts and the menu with its first picture up; nullptr, after a message on
/// standard error, when that cannot be done.
std::unique_ptr<window_app> open_app(const window_run_options& options) {
    std::string error;
    renderer_choice choice{true, "headless: SDL's offscreen driver"};
    bool look_again = false;
#ifdef __EMSCRIPTEN__
    choice = {false, "the browser's WebGL"};
#else
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool overridden = options.software || (driver && *driver);
    if (!options.headless) choice = choose_renderer(options.software, driver, std::nullopt);
    if (!options.headless && !overridden) {
        const auto kept = options.renderer_memory.empty() ? std::nullopt
                                                          : read_remembered_gl_renderer(options.renderer_memory, display_name());
        if (kept) {
            choice = choose_renderer(false, nullptr, kept->renderer.empty() ? std::nullopt : std::optional(kept->renderer));
            choice.reason += " (kept from an earlier start)";
            look_again = !kept->fresh;
        } else {
            // Finding the string costs as much as the whole start (the GL driver loads): this start
            // takes the renderer that is fast everywhere, and the string is looked up for the next.
            choice = {true, "no GL renderer string kept yet (looked up for the next start)"};
            look_again = true;
        }
    }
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
    wo.software = choice.software;
    auto window = sdl_window::open(wo, error);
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
    auto app = std::make_unique<window_app>(options, std::move(window), std::move(fonts), choice, look_again);
    app->begin();
    return app;
}

}  // namespace

std::unique_ptr<window_steps> open_window_steps(const window_run_options& options) { return open_app(options); }

int run_window(const window_run_options& options) {
#ifdef __GLIBC__
    // Large pictures and clips get pages of their own that go back to the system when freed (glibc would
    // raise the threshold after the first free and keep them in the heap), and the sound's and the network's
    // threads share one arena instead of each keeping one.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
    if (!options.screenshots.empty()) ::mkdir(options.screenshots.c_str(), 0755);
    auto app = open_app(options);
    if (!app) return 1;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames: one iteration per animation frame, no native waiting.
    // With simulate_infinite_loop the call does not return until the loop is cancelled.
    emscripten_set_main_loop_arg(
        [](void* a) {
            if (!static_cast<window_app*>(a)->step()) emscripten_cancel_main_loop();
        },
        app.get(), 0, 1);
#else
    while (app->step()) app->wait();
#endif
    const int status = app->finish();
    // Scenes go before the fonts and the window they were drawn with.
    engine::get().reset();
    set_text_metrics(nullptr);
    app.reset();
    SDL_Quit();
    return status;
}

}  // namespace grumkin
