#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "platform/sdl/sdl_audio.h"
#include "view/sound_design.h"

namespace grumkin {
namespace {

using clock_type = std::chrono::steady_clock;

// What the sound output costs the main thread before the first frame: the constructor (SDL's audio start-up, the
// device, and whatever synthesis it does there), on SDL's dummy device. The destructor is not timed.
void BM_sdl_audio_constructor(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto rendering = static_cast<clip_rendering>(state.range(0));
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        sdl_audio audio(game_clips(), 48000, rendering);
        const auto t1 = clock_type::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!audio.is_open()) state.SkipWithError("no dummy sound device");
        audio.wait_for_clips();
    }
}
BENCHMARK(BM_sdl_audio_constructor)
    ->Arg(static_cast<int>(clip_rendering::background))
    ->Arg(static_cast<int>(clip_rendering::between_frames))
    ->Arg(static_cast<int>(clip_rendering::at_once))
    ->UseManualTime()->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// From the constructor until every clip is playable, with the clips made in the background and the main thread
// calling update as a frame loop would (without the frames' own work).
void BM_sdl_audio_until_clips_ready(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        const auto t0 = clock_type::now();
        sdl_audio audio(game_clips(), 48000, clip_rendering::background);
        while (!audio.clips_ready()) audio.update();
        state.SetIterationTime(std::chrono::duration<double>(clock_type::now() - t0).count());
    }
}
BENCHMARK(BM_sdl_audio_until_clips_ready)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The slowest single `update` when the clips are made between frames: the longest a frame is held up.
void BM_sdl_audio_longest_update_between_frames(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (auto _ : state) {
        sdl_audio audio(game_clips(), 48000, clip_rendering::between_frames);
        double longest = 0;
        while (!audio.clips_ready()) {
            const auto t0 = clock_type::now();
            audio.update();
            const double t = std::chrono::duration<double>(clock_type::now() - t0).count();
            longest = t > longest ? t : longest;
        }
        state.SetIterationTime(longest);
    }
}
BENCHMARK(BM_sdl_audio_longest_update_between_frames)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace grumkin
