#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/game_history.h"
#include "platform/snapshot_store.h"

namespace grumkin {

/// Whether what the game writes reaches the device.
enum class store_keeping {
    /// Written durably (perhaps a few frames late, while another program holds the file's lock).
    kept,
    /// The record on the device is read, but nothing new can be saved there.
    read_only,
    /// Held in memory only: lost when the game closes.
    not_kept,
};

/// The device's persistent store: integers by key (settings and the loss record) and, beside them,
/// the one kept game in progress and the history of ended games. Every backend keeps all three.
class kv_store {
public:
    kv_store() = default;
    kv_store(const kv_store&) = delete;
    kv_store& operator=(const kv_store&) = delete;
    virtual ~kv_store() = default;

    /// The value stored under `key`, or 0 when there is none.
    virtual int get(std::string_view key) = 0;
    /// Stores `value` under `key`; a durable store has committed it when this returns, or keeps it
    /// and writes it as soon as it can.
    virtual void set(std::string_view key, int value) = 0;

    /// The kept game, or nothing when none is kept (a failed read is logged and reads as none).
    virtual std::optional<stored_snapshot> load_snapshot() = 0;
    /// Replaces the kept game in one transaction, committed durably when this returns true. On a failed
    /// write (logged) no older game is left behind, so a restart never goes back to an earlier table.
    virtual bool save_snapshot(const stored_snapshot& snapshot) = 0;
    /// Forgets the kept game, durably; a failure is logged.
    virtual void delete_snapshot() = 0;

    /// Adds an ended game at the end of the history; a durable store has committed it when this returns
    /// true, or keeps it and writes it as soon as it can (a failure is logged).
    virtual bool append_game(const played_game& game) = 0;
    /// The history, oldest first. A row that is no game the game could have written (a damaged or
    /// tampered file) is left out, and logged once.
    virtual std::vector<played_game> load_history() = 0;

    /// Whether the writes reach the device; the menu tells the player when they do not.
    virtual store_keeping keeping() const = 0;
};

}  // namespace grumkin
