#include "app/window_loop.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui/screen.h"
#include "scenes/menu_scene.h"
#include "view/focus_ring.h"
#include "view/sound_design.h"

namespace grumkin {

window_loop::window_loop(const window_run_options& o, std::unique_ptr<sdl_window> w, std::unique_ptr<ttf_fonts> f)
    : options_(o), window_(std::move(w)), fonts_(std::move(f)), painter_(*window_, *fonts_),
      virtual_clock_(o.headless && o.autoplay) {
    last_frame_ = now();
    slot_ = 1.0 / std::max(1, window_->refresh_rate());
    if (o.announce_to_stdout) add_announcement_sink(&stdout_sink_);
}

window_loop::~window_loop() { remove_announcement_sink(&stdout_sink_); }

void window_loop::begin() {
    update_screen();
    painter_.draw(nullptr, screen_);
    window_->present();
    for (auto& o : observers_) o->first_picture(*this);
    if (!options_.replaying) engine::get().load_scene(menu_scene_names::scene);
}

bool window_loop::show() {
    if (!take_input()) return false;
    if (prepare_next_) prepare_after_first_menu();
    ++frames_;
    if (audio_) audio_->update();
    const scene* s = engine::get().current_scene();
    quiet_ = draw_if_changed(s) ? 0 : quiet_ + 1;
    wait_until(wall() + slot_, false);
    return true;
}

bool window_loop::step() {
    if (!take_input()) return false;
    if (prepare_next_) prepare_after_first_menu();
    if (!frame()) return false;
    const scene* s = engine::get().current_scene();
    quiet_ = draw_if_changed(s) ? 0 : quiet_ + 1;
    if (s && quiet_ >= 1)
        for (auto& o : observers_)
            if (!o->settled(*this, *s)) return false;
    return !(options_.quit_after_frames && frames_ >= *options_.quit_after_frames);
}

bool window_loop::take_input() {
    while (auto e = window_->next_event(0)) queued_.push_back(*e);
    for (const input_event& e : queued_) {
        if (e.kind == input_kind::quit) return false;
        if (e.kind == input_kind::resized || e.kind == input_kind::exposed) {
            update_screen();
            redraw_ = true;
        }
        // A replay's touches are the record's.
        if (!options_.replaying) router_.handle(e, screen_);
    }
    queued_.clear();
    return true;
}

void window_loop::prepare_after_first_menu() {
    prepare_next_ = false;
    // A run that ends with its first frame loads none of it.
    if (options_.after_first_frame) options_.after_first_frame();
    const double started = wall();
    painter_.prepare_cards(screen_);
#ifdef __GLIBC__
    // Making the pictures left holes in the heap between the ones kept: they go back to the system.
    malloc_trim(0);
#endif
    if (const scene* current = engine::get().current_scene()) open_sound(*current);
    const double took = wall() - started;
    for (auto& o : observers_) o->cards_prepared(*this, took);
}

bool window_loop::frame() {
    const double t = now();
    double dt = t - last_frame_;
    for (auto& o : observers_) o->frame_begins(*this, dt, woke_from_idle_);
    // A stall while things move (a dragged window) must not throw glides across the table; after
    // an idle sleep the whole time passes, so the timer that woke the loop is due.
    if (!woke_from_idle_) dt = std::min(dt, 0.1);
    woke_from_idle_ = false;
    last_frame_ = t;
    engine& e = engine::get();
    e.frame(static_cast<float>(dt));
    ++frames_;
    if (audio_) audio_->update();
    return !e.quit_requested();
}

bool window_loop::draw_if_changed(const scene* s) {
    // What happened on the table is said before where the focus now rests: the deal before the
    // first card, the result before the panel's control.
    announcer_.observe(s);
    router_.focus().update(s, screen_);
    const std::uint64_t signature = painter_.picture_signature(s, screen_) ^ (router_.focus().signature() * 31);
    if (!redraw_ && signature == drawn_) return false;
    draw(s);
    window_->present();
    drawn_ = signature;
    redraw_ = false;
    ++draws_;
    if (s && (s->name() == menu_scene_names::scene || options_.replaying) && !menu_drawn_) {
        menu_drawn_ = true;
        // The table's pictures are made in the next iteration, not in the deal's first frame:
        // the menu is on the screen first (a browser shows a frame only once its iteration ends).
        prepare_next_ = true;
    }
    for (auto& o : observers_) o->drawn(*this, s);
#ifdef __GLIBC__
    // The painter makes and lets go of pictures all through a game (faces, a turn's narrowed pictures,
    // glows); the holes they leave in the heap go back to the system every few seconds of drawing.
    if (draws_ % 240 == 0) malloc_trim(0);
#endif
    return true;
}

void window_loop::wait() {
    engine& e = engine::get();
    // Clips still being made keep the loop turning, so a theme waiting for its clip starts on time.
    const bool moving = quiet_ < 2 || e.keep_awake_requested() || !queued_.empty() || (audio_ && !audio_->clips_ready());
    if (virtual_clock_) {
        // The bots' clock runs ahead of real time, but an answer from outside (the probe) comes in
        // real time: frames go at the display's pace until it is in, so a bot does not run through
        // its frames before the game can start.
        if (e.waiting_for_outside()) wait_until(wall() + slot_, false);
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

int window_loop::finish() {
    int status = 0;
    for (auto& o : observers_)
        if (o->finish(*this) != 0) status = 1;
    return status;
}

void window_loop::tap(vec2 point) {
    window_->inject_click(point, true);
    window_->inject_click(point, false);
    pending_taps_ = true;
}

void window_loop::press(nav_key k) {
    window_->inject_key(k);
    pending_taps_ = true;
}

pixmap window_loop::picture_of(const scene& s) {
    draw(&s);
    pixmap p = window_->read_pixels();
    window_->present();
    return p;
}

double window_loop::wall() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void window_loop::open_sound(const scene& s) {
    audio_ = std::make_unique<sdl_audio>(game_clips());
    play_again_on_start_sources(s);
}

void window_loop::draw(const scene* s) {
    painter_.draw(s, screen_);
    draw_focus_ring(*window_, router_.focus(), screen_);
}

void window_loop::update_screen() {
    screen_ = window_->size_points();
    set_screen_size(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    set_screen_safe_insets(window_->safe_insets_layout());
}

void window_loop::set_safe_insets(const safe_insets& points) {
    window_->set_safe_insets(points);
    update_screen();
    redraw_ = true;
}

void window_loop::wait_until(double deadline, bool input_wakes) {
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

void window_loop::stdout_announcements::say(std::string_view sentence, announce_level) {
    std::fwrite(sentence.data(), 1, sentence.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace grumkin
