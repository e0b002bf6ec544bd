/*
 * Times the game without a window: frames with the cards in motion, the deal on its own, and
 * simulated games. The first three benchmarks each load a scene from a fixed seed and then drive
 * its components directly. The last sets up no scene here and goes through run_simulation.
 */
#include <benchmark/benchmark.h>

#include "table/card_state.h"
#include "game/single_card.h"
#include "app/loopback_probe_page.h"
#include "game/touchevents.h"
#include "platform/headless/headless_platform.h"
#include "scenes/game_scene.h"
#include "sim/simulator.h"

namespace grumkin {
namespace {

struct dealt_scene {
    headless_platform platform{1.0f / 60.0f};
    dealt_scene() {
        card_state::reset_card_table();
        register_game_scenes();
        platform.eng().random().seed_with(1);
        platform.eng().load_scene(game_scene_names::scene);
        platform.step();
    }
    // n counts from 1 and the names from 0, so card 1 is card_name[0]; the card must be in the
    // current scene.
    Touchevents& events(int n) {
        return *platform.current().find(card_state::card_name[n - 1])->get_component<Touchevents>();
    }
};

// Every card discarded: each of the 49 components holds all 49 cards at the origin every frame,
// and all 49 glides keep running towards the discard spot. The heaviest frame a game has.
void BM_game_frame_all_glides_running(benchmark::State& state) {
    dealt_scene s;
    for (int n = 1; n <= 49; ++n) s.events(n).pose_card("destroy", 0, n);
    for (auto _ : state) s.platform.step();
    state.counters["sequences"] = static_cast<double>(s.platform.current().sequences().size());
}
BENCHMARK(BM_game_frame_all_glides_running);

// Mid-deal: 49 cards gliding from the deck to their slots.
void BM_game_frame_during_the_deal(benchmark::State& state) {
    dealt_scene s;
    auto& dealer = *s.platform.current().find(game_scene_names::dealer)->get_component<single_card>();
    int frames = 0;
    for (auto _ : state) {
        // Passes 8, 16, 24 and so on put the cards back on the deck and deal again with the clock
        // stopped, so that only the step is meant to count.
        if (++frames % 8 == 0) {
            state.PauseTiming();
            for (int n = 1; n <= 49; ++n) s.platform.current().find(card_state::card_name[n - 1])->set_position(deck_point);
            dealer.fire_main_action();
            state.ResumeTiming();
        }
        s.platform.step();
    }
}
BENCHMARK(BM_game_frame_during_the_deal);

void BM_deal(benchmark::State& state) {
    dealt_scene s;
    auto& dealer = *s.platform.current().find(game_scene_names::dealer)->get_component<single_card>();
    // No frame runs between deals, so the glides' own progress is not part of the time.
    for (auto _ : state) dealer.fire_main_action();
}
BENCHMARK(BM_deal);

void BM_simulated_games(benchmark::State& state) {
    simulation_options o;
    o.games = 10;
    o.serve_probe_page = loopback_probe_page::serve;
    std::uint64_t seed = 1;
    int games = 0;
    for (auto _ : state) {
        // Passes take seeds 1, 2, 3 and so on, the same series in each run.
        o.seed = seed++;
        const auto r = run_simulation(o, [](const std::string&) {});
        games += r.games;
        benchmark::DoNotOptimize(r.violations);
    }
    // The total is divided by the time taken: 50 games in 2 s show as 25.
    state.counters["games/s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_simulated_games)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumkin
