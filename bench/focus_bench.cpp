/*
 * Times the focus update and the announcer's observe on a scene that stands still. Each benchmark
 * builds its own dealt table before its timed loop starts. The loops never step the platform, so
 * each pass meets the same scene.
 */
#include <benchmark/benchmark.h>

#include "table/card_state.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/shaper.h"
#include "platform/ui/screen.h"
#include "scenes/game_scene.h"
#include "view/keyboard_focus.h"
#include "view/table_announcer.h"

// What the keyboard focus and the table's announcer add to every frame of the window, on the dealt
// table at 1280x720 points.

namespace grumkin {
namespace {

struct dealt_table {
    headless_platform platform{1.0f / 60.0f};
    fribidi_shaper shaper;
    const vec2 screen{1280, 720};
    dealt_table() {
        install_arabic_shaper(&shaper);
        set_screen_size(1280, 720);
        card_state::reset_card_table();
        register_game_scenes();
        platform.eng().random().seed_with(1);
        platform.eng().load_scene(game_scene_names::scene);
        // 240 steps of 1/60 s are 4 s of game time, run before anything is timed.
        platform.step(240);
    }
    ~dealt_table() {
        // This body runs before the members are destroyed: the scene goes first, then the pointer
        // to shaper is taken back while shaper still exists.
        platform.eng().reset();
        install_arabic_shaper(nullptr);
    }
};

void focus_update_per_frame(benchmark::State& state) {
    dealt_table t;
    keyboard_focus focus;
    for (auto _ : state) {
        focus.update(&t.platform.current(), t.screen);
        benchmark::DoNotOptimize(focus.items().size());
    }
}
BENCHMARK(focus_update_per_frame);

void announcer_observe_per_frame(benchmark::State& state) {
    dealt_table t;
    table_announcer announcer;
    for (auto _ : state) announcer.observe(&t.platform.current());
}
BENCHMARK(announcer_observe_per_frame);

}  // namespace
}  // namespace grumkin
