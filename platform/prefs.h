#pragma once

#include <memory>

#include "platform/kv_store.h"

namespace grumkin {

/// The store the game's components read and write. Until one is set, an in-memory store of the process.
kv_store& prefs();
/// The kept game in progress: the same store as `prefs()`, which keeps it beside the integer keys.
kv_store& snapshots();

/// Owns a store and keeps it as `prefs()` while it lives; the store that was in use before comes back after.
class prefs_scope {
public:
    explicit prefs_scope(std::unique_ptr<kv_store> store);
    ~prefs_scope();
    prefs_scope(const prefs_scope&) = delete;
    prefs_scope& operator=(const prefs_scope&) = delete;

    kv_store& store() const { return *store_; }

private:
    std::unique_ptr<kv_store> store_;
    kv_store* previous_;
};

}  // namespace grumkin
