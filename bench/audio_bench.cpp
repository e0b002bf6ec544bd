#include <benchmark/benchmark.h>

#include "view/sound_design.h"

namespace grumkin {
namespace {

// What the game does at start-up once the sound device is open: every clip in the device's format.
void BM_synthesize_all_clips(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0)), channels = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto clips = synthesize_clips(rate, channels);
        benchmark::DoNotOptimize(clips.data());
    }
}
BENCHMARK(BM_synthesize_all_clips)->Args({44100, 2})->Args({48000, 2})->Args({48000, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumkin
