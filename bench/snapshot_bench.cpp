#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "table/card_state.h"
#include "game/deal_orders.h"
#include "game/table_snapshot.h"
#include "platform/kv_store.h"
#include "platform/sqlite/store_files.h"

namespace {

using namespace grumkin;

/// The table of a game some turns in: deal order 1, eight pairs gone, a card selected.
table_snapshot game_in_progress() {
    static const char* const seats[] = {"a", "b", "c", "d"};
    const deal_order& order = deal_orders[0];
    for (int p = 0; p < 49; ++p) {
        card_state::card_owner[order[p] - 1] = p < 48 ? seats[p / 12] : "c";
        card_state::card_location[order[p] - 1] = p < 48 ? p % 12 + 1 : 13;
    }
    for (int n = 1; n <= 32; ++n) {
        card_state::card_owner[n - 1] = "destroy";
        card_state::card_location[n - 1] = 0;
    }
    card_state::pairing_count_process_1_24 = 16;
    card_state::pass_clicked = 5;
    return table_snapshot::take({});
}

/// A store file in a fresh directory under the system's temporary directory, removed at the end.
struct bench_store {
    std::string dir;
    std::unique_ptr<kv_store> store;
    kv_store* snapshots = nullptr;
    bench_store() {
        dir = (std::filesystem::temp_directory_path() / "grumkin-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) std::abort();
        store = open_store_in(dir);
        snapshots = store.get();
        for (const char* key : {"savegame", "player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost"})
            store->set(key, 1);
    }
    ~bench_store() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// What a quiet point after a change costs: the table read, written as text and committed with a full sync.
void BM_snapshot_durable_write(benchmark::State& state) {
    bench_store b;
    table_snapshot t = game_in_progress();
    for (auto _ : state) {
        t.pass_clicked ^= 1;  // a changed table each time
        const stored_snapshot s = t.encode();
        if (!b.snapshots->save_snapshot(s)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_snapshot_durable_write)->Unit(benchmark::kMillisecond)->UseRealTime();

// What every quiet frame costs when nothing changed: the table read and compared with the kept one.
void BM_snapshot_take_and_compare(benchmark::State& state) {
    const table_snapshot kept = game_in_progress();
    for (auto _ : state) benchmark::DoNotOptimize(table_snapshot::take({}) == kept);
}
BENCHMARK(BM_snapshot_take_and_compare)->Unit(benchmark::kMicrosecond);

// What a start with a kept game costs: reading it back and checking it.
void BM_snapshot_read_and_check(benchmark::State& state) {
    bench_store b;
    b.snapshots->save_snapshot(game_in_progress().encode());
    for (auto _ : state) {
        std::string why;
        const auto s = b.snapshots->load_snapshot();
        if (!s || !table_snapshot::decode(*s, why)) state.SkipWithError("the kept game was refused");
    }
}
BENCHMARK(BM_snapshot_read_and_check)->Unit(benchmark::kMicrosecond);

}  // namespace
