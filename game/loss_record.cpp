/*
 * Reads a run's stored values through the rules store_keys holds for each key, and resets the four
 * loss counters.
 */
#include "game/loss_record.h"

#include <string>

#include "platform/engine.h"
#include "platform/kv_store.h"
#include "platform/store_keys.h"

namespace grumkin::loss_record {

int read(kv_store& store, std::string_view key) {
    const int stored = store.get(key);
    const auto what = store_keys::kind_of(key);
    // A key of no known kind is returned as stored, with no log line.
    if (!what) return stored;
    const auto r = store_keys::read_as(*what, stored);
    if (!r.change.empty())
        engine::get().log("store: " + std::string(key) + " holds " + std::to_string(stored) + ", " + r.change);
    return r.value;
}

void zero_run_counters(kv_store& store) {
    for (const char* key : lost) store.set(key, 0);
}

}  // namespace grumkin::loss_record
