#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/kv_store.h"

namespace grumkin {

/// How long a sync with IndexedDB may take before the page gives up on it; the browser may never answer
/// (a full quota), and the game must go on.
inline constexpr int browser_sync_timeout_ms = 1000;

/// Mounts browser-kept storage (IndexedDB) at `dir`, loads what the browser holds there and checks
/// that it takes a write; the caller is suspended until it has, or until the time-out. False, with
/// `error` set, when the page has no IndexedDB, or it does not answer or refuses the write (a full
/// quota): the folder then lives in memory only.
bool mount_browser_dir(const std::string& dir, std::string& error);

/// Writes every mounted folder to IndexedDB; the caller is suspended until the browser confirms, or
/// until the time-out (false, with `error` set).
bool flush_browser_dirs(std::string& error);

/// A store whose every write (integer keys, the kept game and the history alike), once committed by the store inside,
/// is written to IndexedDB before it returns: a loss recorded or a game kept, then a closed tab, loses
/// nothing. A sync that fails or does not answer in time ends the syncing for the page's life: the
/// game goes on with the store inside, in the page's memory, and `keeping()` says the record is not kept.
class idb_synced_store final : public kv_store {
public:
    /// `synced`: whether the folder of the store inside is mounted on IndexedDB (and took a write). The
    /// files that opening the store made are synced at once.
    idb_synced_store(std::unique_ptr<kv_store> inner, bool synced);

    int get(std::string_view key) override { return inner_->get(key); }
    void set(std::string_view key, int value) override;
    std::optional<stored_snapshot> load_snapshot() override { return inner_->load_snapshot(); }
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;
    bool append_game(const played_game& game) override;
    std::vector<played_game> load_history() override { return inner_->load_history(); }
    store_keeping keeping() const override { return syncing_ ? inner_->keeping() : store_keeping::not_kept; }

private:
    bool sync();

    std::unique_ptr<kv_store> inner_;
    bool syncing_;
};

}  // namespace grumkin
