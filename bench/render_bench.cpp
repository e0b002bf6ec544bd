#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "table/card_state.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_window.h"
#include "platform/shaper.h"
#include "platform/ui/screen.h"
#include "scenes/game_scene.h"
#include "table/seat_layout.h"
#include "view/card_art.h"
#include "view/scene_painter.h"

// Frames of the window path on SDL's software renderer, offscreen: what one frame costs the CPU.

namespace grumkin {
namespace {

struct window_fixture {
    headless_platform platform{1.0f / 60.0f};
    fribidi_shaper shaper;
    std::unique_ptr<sdl_window> window;
    std::unique_ptr<ttf_fonts> fonts;
    std::unique_ptr<scene_painter> painter;
    vec2 screen{};

    explicit window_fixture(int w = 1280, int h = 720) {
        install_arabic_shaper(&shaper);
        std::string error;
        window_options o;
        o.width = w;
        o.height = h;
        o.headless = true;
        window = sdl_window::open(o, error);
        const auto files = find_game_fonts(error);
        if (window && files) fonts = ttf_fonts::open(*files, error);
        if (!window || !fonts) return;
        set_text_metrics(fonts.get());
        painter = std::make_unique<scene_painter>(*window, *fonts);
        screen = window->size_points();
        set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
        card_state::reset_card_table();
        register_game_scenes();
        platform.eng().random().seed_with(1);
        platform.eng().load_scene(game_scene_names::scene);
        platform.step(240);  // dealt, glides over
        painter->prepare_cards(screen);  // as the game does before play
        painter->draw(&platform.current(), screen);  // the faces shown, made as the deal shows them
    }
    ~window_fixture() {
        platform.eng().reset();
        set_text_metrics(nullptr);
        install_arabic_shaper(nullptr);
    }
    bool ok() const { return painter != nullptr; }
};

void report_percentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

/// One frame of the engine, the picture check and the drawing, in milliseconds since `t0`.
double step_and_draw_ms(window_fixture& f, std::chrono::steady_clock::time_point t0) {
    f.platform.step();
    benchmark::DoNotOptimize(f.painter->picture_signature(f.platform.eng().current_scene(), f.screen));
    f.painter->draw(f.platform.eng().current_scene(), f.screen);
    f.window->present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// All 49 cards moving every frame (each swinging about its slot), face up in row "a", backs
// elsewhere: the engine frame, the picture check, the draw and the present.
/// Frames of `f` with all 49 cards swinging about where they lie.
void glide_every_card(benchmark::State& state, window_fixture& f) {
    std::vector<game_object*> cards;
    std::vector<vec3> home;
    for (int n = 1; n <= card_state::card_count; ++n) {
        game_object* o = f.platform.current().find(card_state::card_name[n - 1]);
        cards.push_back(o);
        home.push_back(o->position());
    }
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ++frame;
        for (std::size_t i = 0; i < cards.size(); ++i)
            cards[i]->set_position(home[i] + vec3{0.3f * std::sin(frame * 0.1f + i), 0.2f * std::cos(frame * 0.07f + i), 0.0f});
        ms.push_back(step_and_draw_ms(f, t0));
    }
    report_percentiles(state, ms);
}

void BM_window_frame_all_cards_gliding(benchmark::State& state) {
    window_fixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    glide_every_card(state, f);
}
BENCHMARK(BM_window_frame_all_cards_gliding)->Args({1280, 720})->Args({800, 480})->Unit(benchmark::kMillisecond);

// Every card turning over again and again (a new turn starts as the last one ends, the cards
// out of step), drawn narrowing and widening, while the turn mark glows around its row.
void BM_window_frame_all_cards_turning(benchmark::State& state) {
    window_fixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    std::vector<game_object*> cards;
    for (int n = 1; n <= card_state::card_count; ++n) cards.push_back(f.platform.current().find(card_state::card_name[n - 1]));
    std::vector<double> ms;
    int frame = 0;
    const auto turn_some = [&] {
        ++frame;
        for (std::size_t i = 0; i < cards.size(); ++i)
            if ((frame + static_cast<int>(i)) % 19 == 0) cards[i]->rotate_z(180.0f);
    };
    // The pictures of every card's turn are made in its first turn, as in play: not measured.
    for (int i = 0; i < 40; ++i) {
        turn_some();
        f.platform.step();
        f.painter->draw(f.platform.eng().current_scene(), f.screen);
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        turn_some();
        ms.push_back(step_and_draw_ms(f, t0));
    }
    report_percentiles(state, ms);
}
BENCHMARK(BM_window_frame_all_cards_turning)->Args({1280, 720})->Args({800, 480})->Unit(benchmark::kMillisecond);

// All cards gliding as above under a panel that dims the table (the off-line panel: the computer
// seats play on under it), so every frame draws the table, the dim and the panel.
void BM_window_frame_panel_up(benchmark::State& state) {
    window_fixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    game_object* panel = f.platform.current().find(game_scene_names::offline_panel);
    if (!panel) {
        state.SkipWithError("no off-line panel");
        return;
    }
    panel->set_active(true);
    glide_every_card(state, f);
}
BENCHMARK(BM_window_frame_panel_up)->Args({1280, 720})->Args({800, 480})->Unit(benchmark::kMillisecond);

// A frame whose picture did not change: the engine frame and the picture check, no drawing.
void BM_window_frame_unchanged(benchmark::State& state) {
    window_fixture f;
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    for (auto _ : state) {
        f.platform.step();
        benchmark::DoNotOptimize(f.painter->picture_signature(f.platform.eng().current_scene(), f.screen));
    }
}
BENCHMARK(BM_window_frame_unchanged)->Unit(benchmark::kMicrosecond);

// The felt alone, drawn and presented.
void BM_window_felt_only(benchmark::State& state) {
    window_fixture f;
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    for (auto _ : state) {
        f.painter->draw(nullptr, f.screen);
        f.window->present();
    }
}
BENCHMARK(BM_window_felt_only)->Unit(benchmark::kMillisecond);

// Making the pictures the painter keeps: the felt, a card's face, its pixels narrowed for a turn.
void BM_card_art_felt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(card_art::felt(1280, 720));
}
BENCHMARK(BM_card_art_felt)->Unit(benchmark::kMillisecond);

void BM_card_art_face(benchmark::State& state) {
    window_fixture f;
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    int n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(card_art::face(n++ % card_state::card_count + 1, 79, *f.fonts));
}
BENCHMARK(BM_card_art_face)->Unit(benchmark::kMillisecond);

// The table's card pictures made ahead of play by a new painter, as at the menu's first frame.
void BM_prepare_cards(benchmark::State& state) {
    window_fixture f;
    if (!f.ok()) {
        state.SkipWithError("no offscreen window");
        return;
    }
    for (auto _ : state) {
        scene_painter painter(*f.window, *f.fonts);
        painter.prepare_cards(f.screen);
        state.counters["pictures"] = painter.card_pictures_made();
    }
}
BENCHMARK(BM_prepare_cards)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumkin
