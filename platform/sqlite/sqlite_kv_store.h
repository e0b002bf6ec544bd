#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kv_store.h"
#include "platform/snapshot_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace grumkin {

/// The store in one SQLite database file. Every `set` and every snapshot write is its own transaction,
/// committed through the write-ahead log with a full sync, so it survives a crash or a kill right after.
/// The integer keys and the kept game in progress are two tables of the same file.
class sqlite_kv_store final : public kv_store, public snapshot_store {
public:
    enum class failure {
        none,
        /// The file is there but is no sound store of ours: corrupt, not a database, or a foreign schema.
        damaged,
        /// The file could not be used for another reason (busy, read-only, out of memory...); it is left alone.
        unavailable,
    };
    struct open_result {
        std::unique_ptr<sqlite_kv_store> store;
        failure why = failure::none;
        std::string reason;
    };

    /// Opens the database at `path`, creating it when missing. Logs nothing: the caller decides what follows.
    static open_result open(const std::string& path);

    ~sqlite_kv_store() override;

    /// A failed read is logged and reads as 0 (or as the value a failed write left in memory).
    int get(std::string_view key) override;
    /// A failed write is logged; the value is kept in memory for this process so the game stays consistent.
    void set(std::string_view key, int value) override;

    std::optional<stored_snapshot> load_snapshot() override;
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;

    const std::string& path() const { return path_; }

private:
    sqlite_kv_store(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    std::string error_text() const;

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_snapshot_ = nullptr;
    sqlite3_stmt* save_snapshot_ = nullptr;
    sqlite3_stmt* delete_snapshot_ = nullptr;
    /// A write or delete of the kept game failed: whatever the file still holds is not to be continued.
    bool snapshot_dropped_ = false;
    std::map<std::string, int, std::less<>> unsaved_;
};

}  // namespace grumkin
