#pragma once

#include <optional>
#include <string>

namespace grumkin {

/// A game in progress as the store keeps it: the format's version and the game's own text of the table.
struct stored_snapshot {
    int version = 0;
    std::string body;
    bool operator==(const stored_snapshot&) const = default;
};

/// The one kept game in progress, beside the integer keys of the same store.
class snapshot_store {
public:
    snapshot_store() = default;
    snapshot_store(const snapshot_store&) = delete;
    snapshot_store& operator=(const snapshot_store&) = delete;
    virtual ~snapshot_store() = default;

    /// The kept game, or nothing when none is kept (a failed read is logged and reads as none).
    virtual std::optional<stored_snapshot> load_snapshot() = 0;
    /// Replaces the kept game in one transaction, committed durably when this returns true. On a failed
    /// write (logged) no older game is left behind, so a restart never goes back to an earlier table.
    virtual bool save_snapshot(const stored_snapshot& snapshot) = 0;
    /// Forgets the kept game, durably; a failure is logged.
    virtual void delete_snapshot() = 0;
};

}  // namespace grumkin
