#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kv_store.h"
#include "platform/sqlite/store_files.h"

namespace {

using namespace grumkin;

/// A store file in a fresh directory under the system's temporary directory, removed at the end.
struct bench_store {
    std::string dir;
    std::unique_ptr<kv_store> store;
    bench_store() {
        dir = (std::filesystem::temp_directory_path() / "grumkin-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        store = open_store_in(dir);
        for (const char* key : {"savegame", "player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost",
                                "highscore", "sound_config", "music_config"})
            store->set(key, 1);
    }
    ~bench_store() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// One committed, fully synced write: what the end of a game costs.
void BM_store_durable_write(benchmark::State& state) {
    bench_store b;
    int value = 0;
    for (auto _ : state) b.store->set("player_b_lost", ++value);
}
BENCHMARK(BM_store_durable_write)->Unit(benchmark::kMillisecond)->UseRealTime();

// One read of a stored key: what a scene start or a menu costs per value.
void BM_store_read(benchmark::State& state) {
    bench_store b;
    for (auto _ : state) benchmark::DoNotOptimize(b.store->get("player_b_lost"));
}
BENCHMARK(BM_store_read)->Unit(benchmark::kMicrosecond);

void BM_store_read_missing_key(benchmark::State& state) {
    bench_store b;
    for (auto _ : state) benchmark::DoNotOptimize(b.store->get("never_written"));
}
BENCHMARK(BM_store_read_missing_key)->Unit(benchmark::kMicrosecond);

}  // namespace
