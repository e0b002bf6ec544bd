#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/kv_store.h"

namespace grumkin {

/// Mounts browser-kept storage (IndexedDB) at `dir` and loads what the browser holds there; the
/// caller is suspended until it has. False, with `error` set, when the page has no IndexedDB: the
/// folder then lives in memory only.
bool mount_browser_dir(const std::string& dir, std::string& error);

/// Writes every mounted folder to IndexedDB; the caller is suspended until the browser confirms.
bool flush_browser_dirs(std::string& error);

/// A store whose every write, once committed by the store inside, is written to IndexedDB before
/// `set` returns: a loss recorded and then a closed tab loses nothing.
class idb_synced_store final : public kv_store {
public:
    explicit idb_synced_store(std::unique_ptr<kv_store> inner) : inner_(std::move(inner)) {}
    int get(std::string_view key) override { return inner_->get(key); }
    void set(std::string_view key, int value) override;

private:
    std::unique_ptr<kv_store> inner_;
};

}  // namespace grumkin
