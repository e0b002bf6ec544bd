#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/kv_store.h"
#include "platform/sqlite/store_files.h"

namespace {

using namespace grumkin;

/// A store file in a fresh directory under the system's temporary directory, removed at the end.
struct bench_store {
    std::unique_ptr<headless_platform> platform;  // the frames that write what a lock held back
    std::string dir;
    std::unique_ptr<kv_store> store;
    bench_store() : platform(std::make_unique<headless_platform>()) {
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

// Reading the whole history, as a game's end (for its run) and the statistics page do, after
// 1,000 and 10,000 games (years of play). The rows go in as one transaction, to be quick to set up.
void BM_store_load_history(benchmark::State& state) {
    bench_store b;
    {
        sqlite3* db = nullptr;
        sqlite3_open((b.dir + "/grumkin.db").c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < state.range(0); ++i) {
            const std::string row = "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (" +
                                    std::to_string(1798000000 + i) + ", '" + "abcd"[i % 4] + "', " +
                                    (i % 4 ? "1" : "0") + ", " + std::to_string(60 + i % 200) + ", 1)";
            sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    if (b.store->load_history().size() != static_cast<std::size_t>(state.range(0))) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(b.store->load_history());
}
BENCHMARK(BM_store_load_history)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Another program (a second copy of the game, a backup tool) holding the store file's write lock.
struct held_lock {
    sqlite3* db = nullptr;
    explicit held_lock(const std::string& dir) {
        if (sqlite3_open((std::filesystem::path(dir) / store_file_name).c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~held_lock() { sqlite3_close(db); }  // rolls the open transaction back
};

// A frame while another program holds the lock and writes wait in memory: the frame pump's one try,
// which must not wait on the lock, with the engine's frame around it (no scene).
void BM_store_frame_step_under_lock(benchmark::State& state) {
    bench_store b;
    held_lock other(b.dir);
    b.store->set("player_b_lost", 2);  // finds the lock: this one may wait, once
    for (auto _ : state) b.platform->step();
}
BENCHMARK(BM_store_frame_step_under_lock)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A write while the lock holds: kept in memory beside the others, for the frame pump.
void BM_store_write_under_lock(benchmark::State& state) {
    bench_store b;
    held_lock other(b.dir);
    b.store->set("player_b_lost", 2);
    int value = 2;
    for (auto _ : state) b.store->set("player_b_lost", ++value);
}
BENCHMARK(BM_store_write_under_lock)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
