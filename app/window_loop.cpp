#include "app/window_loop.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/ui/screen.h"
#include "scenes/menu_scene.h"
#include "view/focus_ring.h"
#include "view/sound_design.h"

namespace grumkin {

void window_app::begin() {
    update_screen();
    painter_.draw(nullptr, screen_);
    window_->present();
    first_picture_ = wall() - start_wall_;
    engine::get().load_scene(menu_scene_names::scene);
}

bool window_app::step() {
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
        // A run that ends with its first frame loads none of it.
        if (options_.after_first_frame) options_.after_first_frame();
        const double started = wall();
        painter_.prepare_cards(screen_);
#ifdef __GLIBC__
        // Making the pictures left holes in the heap between the ones kept: they go back to the system.
        malloc_trim(0);
#endif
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
    // What happened on the table is said before where the focus now rests: the deal before the
    // first card, the result before the panel's control.
    announcer_.observe(s);
    router_.focus().update(s, screen_);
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
            libraries_at_first_menu_ = mapped_shared_libraries();
            // The table's pictures are made in the next iteration, not in the deal's first frame:
            // the menu is on the screen first (a browser shows a frame only once its iteration ends).
            prepare_next_ = true;
        }
    }
    if (changed && bot_ && s && !options_.screenshots.empty())
        if (const auto shot = bot_->moving_moment(*s)) screenshot(*s, *shot);
    quiet_ = changed ? 0 : quiet_ + 1;
    if (changed) frame_work_.push_back(wall() - work_start);
    if (changed && options_.stats) note_kept();
#ifdef __GLIBC__
    // The painter makes and lets go of pictures all through a game (faces, a turn's narrowed pictures,
    // glows); the holes they leave in the heap go back to the system every few seconds of drawing.
    if (changed && draws_ % 240 == 0) malloc_trim(0);
#endif

    if (bot_ && s && quiet_ >= 1 && !autoplay_step(*s)) return false;
    if (options_.quit_after_frames && frames_ >= *options_.quit_after_frames) return false;
    return true;
}

void window_app::wait() {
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

int window_app::finish() {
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

double window_app::wall() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void window_app::open_sound(const scene& s) {
    audio_ = std::make_unique<sdl_audio>(game_clips());
    play_again_on_start_sources(s);
}

void window_app::note_kept() {
    auto pieces = painter_.kept();
    std::size_t total = 0;
    for (const auto& p : pieces) total += p.bytes;
    if (total <= most_kept_bytes_) return;
    most_kept_bytes_ = total;
    most_kept_ = std::move(pieces);
}

void window_app::draw(const scene* s) {
    painter_.draw(s, screen_);
    draw_focus_ring(*window_, router_.focus(), screen_);
}

void window_app::update_screen() {
    screen_ = window_->size_points();
    set_screen_size(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
}

void window_app::wait_until(double deadline, bool input_wakes) {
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
}  // namespace grumkin
