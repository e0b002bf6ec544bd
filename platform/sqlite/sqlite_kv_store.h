#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kv_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace grumkin {

/// The store in one SQLite database file. Every `set` and every snapshot write is its own transaction,
/// committed through the write-ahead log with a full sync, so it survives a crash or a kill right after.
/// The integer keys, the kept game in progress and the history of ended games are three tables of the
/// same file.
///
/// No frame waits on another program's lock for more than `busy_wait_ms`: a write that finds the file
/// locked is kept in memory (and read back from there), and a frame pump writes everything kept in one
/// transaction once the lock is gone.
class sqlite_kv_store final : public kv_store {
public:
    static constexpr int busy_wait_ms = 50;

    enum class failure {
        none,
        /// The file is there but is no sound store of ours: corrupt, not a database, or a foreign schema.
        damaged,
        /// The file can be read but not written: its record is to be shown, nothing saved.
        read_only,
        /// The file could not be used for another reason (busy, out of memory...); it is left alone.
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

    /// A failed read is logged and reads as 0 (or as the value a write left in memory). A value beyond an
    /// int is clamped into one, with a log line.
    int get(std::string_view key) override;
    /// A failed write is logged; the value is kept in memory so the game stays consistent, and written
    /// later when the failure was another program's lock.
    void set(std::string_view key, int value) override;

    std::optional<stored_snapshot> load_snapshot() override;
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;

    /// A game that cannot be written for good (not a lock) is kept in memory, read back with the rest.
    bool append_game(const played_game& game) override;
    std::vector<played_game> load_history() override;

    store_keeping keeping() const override { return keeping_; }

    const std::string& path() const { return path_; }
    /// Writes kept in memory while the file is locked, not yet in the file.
    std::size_t waiting_writes() const {
        return waiting_.size() + (waiting_snapshot_ ? 1 : 0) + waiting_games_.size();
    }
    /// Tries once, without waiting, to write what the lock kept back; the frame pump calls it.
    void retry_waiting();

private:
    sqlite_kv_store(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    std::string error_text() const;
    int write_key(std::string_view key, int value);
    int write_snapshot(const std::optional<stored_snapshot>& snapshot);
    void start_waiting();
    void stop_waiting();
    void keep_in_memory(std::string_view what, int rc, const std::string& error);

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_snapshot_ = nullptr;
    sqlite3_stmt* save_snapshot_ = nullptr;
    sqlite3_stmt* delete_snapshot_ = nullptr;
    sqlite3_stmt* append_game_ = nullptr;
    store_keeping keeping_ = store_keeping::kept;
    /// A write or delete of the kept game failed: whatever the file still holds is not to be continued.
    bool snapshot_dropped_ = false;
    /// Values that could not be written for good (not a lock): read from here until the game closes.
    std::map<std::string, int, std::less<>> unsaved_;
    /// Writes held back by a lock, in the file once the lock is gone; the kept game's as save or delete.
    std::map<std::string, int, std::less<>> waiting_;
    std::optional<std::optional<stored_snapshot>> waiting_snapshot_;
    /// Games held back by a lock, and games that could not be written for good, in the order they ended.
    std::vector<played_game> waiting_games_;
    std::vector<played_game> unsaved_games_;
    /// The rows left out of the history as last logged, so that each reading does not log them again.
    std::string dropped_logged_;
    std::uint64_t pump_ = 0;
};

}  // namespace grumkin
