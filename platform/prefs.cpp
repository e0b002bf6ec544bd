/*
 * Keeps one current store for the process, with an in-memory fallback, and lets scopes nest by
 * remembering the store each replaced.
 */
#include "platform/prefs.h"

#include "platform/memory_kv_store.h"

namespace grumkin {

namespace {
memory_kv_store& process_store() {
    static memory_kv_store s;
    return s;
}
kv_store* current = nullptr;
}  // namespace

kv_store& prefs() { return current ? *current : process_store(); }

kv_store& snapshots() { return prefs(); }

prefs_scope::prefs_scope(std::unique_ptr<kv_store> store) : store_(std::move(store)), previous_(current) {
    // `store()` dereferences the pointer, so a null argument becomes an empty in-memory store.
    if (!store_) store_ = std::make_unique<memory_kv_store>();
    current = store_.get();
}

prefs_scope::~prefs_scope() {
    if (current == store_.get()) current = previous_;
}

}  // namespace grumkin
