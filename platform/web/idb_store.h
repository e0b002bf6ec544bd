#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/kv_store.h"

namespace grumkin {

/// How long a step with IndexedDB (the load at the start, a write) may take before the page gives
/// up on it; the browser may never answer (a full quota), and the game must go on.
inline constexpr int browser_sync_timeout_ms = 1000;

/// Mounts browser-kept storage (IndexedDB) at `dir`, loads what the browser holds there and checks
/// that it takes a write, then calls `done` from the page's event loop (no frame waits). `mounted`
/// false, with `error` set, when the page has no IndexedDB, or it does not answer or refuses the write
/// (a full quota): the folder then lives in memory only.
void mount_browser_dir(const std::string& dir, std::function<void(bool mounted, const std::string& error)> done);

/// Queues a write of the mounted folder to IndexedDB, taken as it stands once the caller's turn of the
/// event loop ends, so every write of that frame goes together. The folder goes whole in one IndexedDB
/// transaction: a closed tab leaves IndexedDB holding the write before or this one, never a mix. While
/// one write is on its way, newer ones wait and only the last goes; the page's going away
/// (`pagehide`, or hidden) sends it at once.
void queue_browser_write();

/// Why IndexedDB no longer keeps the folder (a write or the load failed or went unanswered); empty
/// while it does.
std::string browser_storage_lost();

/// A store whose every write (integer keys, the kept game and the history alike), once committed by the store inside,
/// queues the folder's write to IndexedDB (`queue_browser_write`). A write that fails or does not
/// answer in time ends the keeping for the page's life: the game goes on with the store inside, in the
/// page's memory, and `keeping()` says the record is not kept.
class idb_synced_store final : public kv_store {
public:
    /// `synced`: whether the folder of the store inside is mounted on IndexedDB (and took a write). The
    /// files that opening the store made are queued at once.
    idb_synced_store(std::unique_ptr<kv_store> inner, bool synced);

    int get(std::string_view key) override { return inner_->get(key); }
    void set(std::string_view key, int value) override;
    std::optional<stored_snapshot> load_snapshot() override { return inner_->load_snapshot(); }
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;
    bool append_game(const played_game& game) override;
    std::vector<played_game> load_history() override { return inner_->load_history(); }
    store_keeping keeping() const override { return syncing() ? inner_->keeping() : store_keeping::not_kept; }

private:
    /// After any committed write of the store inside: queues it while IndexedDB keeps the folder.
    bool written() const;
    bool syncing() const;

    std::unique_ptr<kv_store> inner_;
    mutable bool syncing_;
};

}  // namespace grumkin
