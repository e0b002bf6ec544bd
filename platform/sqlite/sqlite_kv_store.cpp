/*
 * Stores settings, the game in progress and ended games in one SQLite file, and lets the game go
 * on when a write fails. Opening checks an existing file read-only before a writing connection
 * touches it, then prepares the statements that later calls reuse. A write that meets a lock joins
 * the waiting ones, which a frame pump retries together in one transaction. Settings and ended
 * games that fail for another reason stay in the unsaved containers until the store closes. Reads
 * take the kept values into account besides the file. While pump_ is nonzero, new writes queue
 * instead of going to the file.
 */
#include "platform/sqlite/sqlite_kv_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/engine.h"
#include "platform/sqlite/history_table.h"
#include "platform/sqlite/read_only_file.h"
#include "platform/sqlite/store_schema.h"
#include "platform/store_keys.h"

namespace grumkin {

namespace {

sqlite_kv_store::failure classify(int rc, const std::string& path) {
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267 = 256 + 11,
    // and 11 is SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return sqlite_kv_store::failure::damaged;
        case SQLITE_CANTOPEN: {
            // A file that is there but cannot be opened goes aside like a damaged one; with nothing there
            // the cause lies elsewhere.
            std::error_code ec;
            return std::filesystem::exists(path, ec) ? sqlite_kv_store::failure::damaged
                                                     : sqlite_kv_store::failure::unavailable;
        }
        default:
            return sqlite_kv_store::failure::unavailable;
    }
}

/// Checks an existing file over a read-only connection, which neither checkpoints nor removes a log when
/// it closes: a file that goes aside goes as it was found, with its log.
/// `needs_writer`: the file holds a transaction cut short (a hot journal, a log to recover) that only a
/// writer can finish, so the check is left to the writing connection, after it has done so.
std::pair<sqlite_kv_store::failure, std::string> inspect(const std::string& path, bool& needs_writer) {
    using failure = sqlite_kv_store::failure;
    companion_files companions(path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
    std::string check, mismatch;
    store_schema::state state = store_schema::state::empty;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, sqlite_kv_store::busy_wait_ms);
        // The schema is looked at only when the quick check ran and answered "ok"; in the other
        // cases `mismatch` stays empty and `rc` or `check` tells the reason.
        if ((rc = store_schema::query_text(db, "PRAGMA quick_check", check)) == SQLITE_OK && check == "ok")
            rc = store_schema::check(db, state, mismatch);
    }
    std::pair<failure, std::string> result{failure::none, {}};
    // The extended codes for a hot journal and for a log to recover share this primary code. The
    // result then stays `none`, so open goes on to its own check.
    needs_writer = (rc & 0xff) == SQLITE_READONLY;
    if (needs_writer) {
        // Checked by the writer once it has finished the transaction.
    } else if (rc != SQLITE_OK)
        result = {classify(rc, path), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    else if (check != "ok")
        result = {failure::damaged, "integrity check: " + check};
    else if (!mismatch.empty())
        result = {failure::damaged, mismatch};
    // The message has been copied into `result` by now; the pointer from sqlite3_errmsg does not
    // outlive the connection. The companion files can be removed only after this close.
    sqlite3_close(db);
    companions.remove_made();
    return result;
}

}  // namespace

sqlite_kv_store::open_result sqlite_kv_store::open(const std::string& path) {
    open_result r;
    std::error_code ec;
    bool recheck = false;
    // With nothing at the path these checks are skipped, and the open below creates the file.
    if (std::filesystem::exists(path, ec)) {
        if (!std::filesystem::is_regular_file(path, ec)) {
            r.why = failure::damaged;
            r.reason = "not a file";
            return r;
        }
        // Neither a read-only file nor a file in a folder we cannot write to (no room for its log) can
        // take a write; the record it holds is still the player's.
        const std::string dir = std::filesystem::path(path).parent_path().string();
        // A bare file name has an empty parent path, so "." is tested in its place. The folder
        // matters because SQLite creates the -wal and -shm files beside the database.
        if (access(path.c_str(), W_OK) != 0 || access(dir.empty() ? "." : dir.c_str(), W_OK) != 0) {
            r.why = failure::read_only;
            r.reason = access(path.c_str(), W_OK) != 0 ? "the file is read-only" : "its folder is read-only";
            return r;
        }
        auto [why, reason] = inspect(path, recheck);
        if (why != failure::none) {
            r.why = why;
            r.reason = std::move(reason);
            return r;
        }
    }

    sqlite3* db = nullptr;
    // `reason` is a string by value, so the text from sqlite3_errmsg is copied before the close
    // that ends its life. Closing a null `db` does nothing. `r` is captured by reference and holds
    // the only pointer to a store, so returning it takes an explicit move.
    const auto fail = [&](failure why, std::string reason) {
        sqlite3_close(db);
        r.why = why;
        r.reason = std::move(reason);
        return std::move(r);
    };
    const auto fail_rc = [&](int rc) {
        return fail(classify(rc, path), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    };

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) return fail_rc(rc);
    sqlite3_busy_timeout(db, busy_wait_ms);
    // SQLite may grant a read-only connection although a writing one was asked for, and still
    // return SQLITE_OK, so the outcome has to be queried.
    if (sqlite3_db_readonly(db, "main") == 1) return fail(failure::read_only, "the file is read-only");
    store_schema::state state = store_schema::state::empty;
    std::string mismatch;
    // Runs only when inspect left the check to this connection; any other existing file has passed
    // it already.
    if (recheck) {
        std::string check;
        if ((rc = store_schema::query_text(db, "PRAGMA quick_check", check)) != SQLITE_OK) return fail_rc(rc);
        if (check != "ok") return fail(failure::damaged, "integrity check: " + check);
    }
    if ((rc = store_schema::check(db, state, mismatch)) != SQLITE_OK) return fail_rc(rc);
    if (!mismatch.empty()) return fail(failure::damaged, mismatch);

    std::string mode;
    if ((rc = store_schema::query_text(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return fail_rc(rc);
    if (mode != "wal") return fail(failure::unavailable, "no write-ahead log (journal mode " + mode + ")");
    // In write-ahead mode FULL syncs the log at each commit, so that a committed write survives a
    // power cut; NORMAL could lose the latest ones.
    if ((rc = store_schema::exec(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return fail_rc(rc);
    if (state != store_schema::state::current) {
        if ((rc = store_schema::create(db, mismatch)) != SQLITE_OK) return fail_rc(rc);
        if (!mismatch.empty()) return fail(failure::damaged, mismatch);
    }

    std::unique_ptr<sqlite_kv_store> s(new sqlite_kv_store(db, path));
    db = nullptr;  // the store owns it now
    // The chain stops at the first statement that fails, with its code left in `rc`. The
    // persistent flag tells SQLite that these statements will be kept and reused for long.
    if ((rc = sqlite3_prepare_v3(s->db_, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                 &s->select_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s->db_,
                                 "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                 -1, SQLITE_PREPARE_PERSISTENT, &s->upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s->db_, "SELECT version, body FROM snapshot WHERE id = 1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &s->select_snapshot_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s->db_,
                                 "INSERT INTO snapshot (id, version, body) VALUES (1, ?1, ?2) "
                                 "ON CONFLICT (id) DO UPDATE SET version = excluded.version, body = excluded.body",
                                 -1, SQLITE_PREPARE_PERSISTENT, &s->save_snapshot_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s->db_, "DELETE FROM snapshot", -1, SQLITE_PREPARE_PERSISTENT,
                                 &s->delete_snapshot_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(s->db_, history_table::insert_sql, -1, SQLITE_PREPARE_PERSISTENT, &s->append_game_,
                                 nullptr)) != SQLITE_OK) {
        // From here `s` owns the connection: its destructor finalizes the statements and closes it
        // on return. `fail` is not used, because its `db` is null by now and the message must come
        // from the store.
        r.why = classify(rc, path);
        r.reason = s->error_text();
        return r;
    }
    r.store = std::move(s);
    return r;
}

sqlite_kv_store::~sqlite_kv_store() {
    if (waiting_writes() > 0) {
        // One last wait for the lock, as long as a frame may wait.
        sqlite3_busy_timeout(db_, busy_wait_ms);
        retry_waiting();
        if (waiting_writes() > 0)
            engine::get().log("store: " + std::to_string(waiting_writes()) + " writes to " + path_ +
                              " are lost: the file was still locked when the game closed");
    }
    // The pump's function holds `this`, so it must be gone before the object is.
    stop_waiting();
    // All statements go before the connection: sqlite3_close refuses to close one that still has
    // unfinalized statements.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_snapshot_);
    sqlite3_finalize(save_snapshot_);
    sqlite3_finalize(delete_snapshot_);
    sqlite3_finalize(append_game_);
    sqlite3_close(db_);
}

std::string sqlite_kv_store::error_text() const { return sqlite3_errmsg(db_); }

namespace {
// A null pointer would bind SQL NULL; an empty key is still a key.
const char* key_text(std::string_view key) { return key.data() ? key.data() : ""; }

// Masking takes in the extended variants too: SQLITE_BUSY_SNAPSHOT is 517 = 2 * 256 + 5, and 5 is
// SQLITE_BUSY.
bool locked(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
}  // namespace

int sqlite_kv_store::get(std::string_view key) {
    if (!waiting_.empty()) {
        // Waiting values are looked up first: a key can be in both maps, and then the waiting one
        // was set later than the one an earlier failure left in unsaved_.
        const auto it = waiting_.find(key);
        if (it != waiting_.end()) return it->second;
    }
    if (!unsaved_.empty()) {
        const auto it = unsaved_.find(key);
        if (it != unsaved_.end()) return it->second;
    }
    // SQLITE_STATIC makes no copy, which is enough here: `key` outlives the step, and the next
    // call binds anew before it steps.
    sqlite3_bind_text(select_, 1, key_text(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    // Stays 0 both for a key without a row and for a failed read; only the failure is logged.
    int value = 0;
    if (rc == SQLITE_ROW) {
        const std::int64_t stored = sqlite3_column_int64(select_, 0);
        const auto r = store_keys::read_as(store_keys::kind::setting, stored);
        value = r.value;
        if (!r.change.empty())
            engine::get().log("store: " + std::string(key) + " holds " + std::to_string(stored) + ", " + r.change);
    } else if (rc != SQLITE_DONE) {
        engine::get().log("store: cannot read " + std::string(key) + " from " + path_ + " (" + error_text() +
                          "); read as 0");
    }
    // Resetting ends the statement's read transaction; left open, it would hold on to an old state
    // of the database and keep the log from being reused from its start.
    sqlite3_reset(select_);
    return value;
}

// Called on its own, this commits by itself; called from retry_waiting, it is part of the
// transaction begun there. SQLITE_DONE is turned into SQLITE_OK so that callers have one success
// code to test.
int sqlite_kv_store::write_key(std::string_view key, int value) {
    sqlite3_bind_text(upsert_, 1, key_text(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int sqlite_kv_store::write_snapshot(const std::optional<stored_snapshot>& snapshot) {
    // The game in progress is a single row with id 1, so a save overwrites it and an empty
    // optional means deleting it.
    sqlite3_stmt* st = snapshot ? save_snapshot_ : delete_snapshot_;
    if (snapshot) {
        sqlite3_bind_int(st, 1, snapshot->version);
        sqlite3_bind_text(st, 2, snapshot->body.data(), static_cast<int>(snapshot->body.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    // The body was bound without a copy, so the binding is dropped before the caller's string can
    // go away.
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void sqlite_kv_store::start_waiting() {
    // A pump already running means the lock has been logged and retries are under way. Callers
    // store their write before they come here, because retry_waiting stops the pump when it finds
    // nothing waiting.
    if (pump_ != 0) return;
    engine::get().log("store: " + path_ + " is locked by another program; the game's writes are kept and saved once "
                      "the lock is gone");
    pump_ = engine::get().add_frame_pump([this] { retry_waiting(); });
}

void sqlite_kv_store::stop_waiting() {
    if (pump_ == 0) return;
    engine::get().remove_frame_pump(pump_);
    pump_ = 0;
}

// This only marks the store as not keeping and logs the reason; putting the value into an unsaved
// container is left to the caller.
void sqlite_kv_store::keep_in_memory(std::string_view what, int rc, const std::string& error) {
    keeping_ = store_keeping::not_kept;
    engine::get().log("store: cannot save " + std::string(what) + " to " + path_ + " (" + error + ", code " +
                      std::to_string(rc) + "); kept until the game closes");
}

void sqlite_kv_store::retry_waiting() {
    if (waiting_writes() == 0) {
        stop_waiting();
        return;
    }
    // The frame does not wait: a lock still held is tried again next frame.
    if (pump_ != 0) sqlite3_busy_timeout(db_, 0);
    // BEGIN IMMEDIATE asks for the write lock at once, so a lock held elsewhere normally shows up
    // before any row is written. The kept writes then go in together or not at all.
    int rc = store_schema::exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        for (const auto& [key, value] : waiting_)
            if ((rc = write_key(key, value)) != SQLITE_OK) break;
        // The outer optional says whether a snapshot change waits, the inner one whether it is a
        // save or a delete: an outer value holding an empty inner one deletes the row.
        if (rc == SQLITE_OK && waiting_snapshot_) rc = write_snapshot(*waiting_snapshot_);
        // After a failure the remaining games are passed over, and the rollback undoes whatever
        // went in before.
        for (const played_game& g : waiting_games_)
            if (rc == SQLITE_OK) rc = history_table::insert(append_game_, g);
        if (rc == SQLITE_OK) rc = store_schema::exec(db_, "COMMIT");
        if (rc != SQLITE_OK) store_schema::exec(db_, "ROLLBACK");
    }
    sqlite3_busy_timeout(db_, busy_wait_ms);
    // Still locked: the waiting writes are untouched and the pump stays, so the next frame starts
    // over with the same set.
    if (locked(rc)) return;
    const std::size_t n = waiting_writes();
    if (rc == SQLITE_OK) {
        engine::get().log("store: the lock on " + path_ + " is gone; " + std::to_string(n) + " kept writes saved");
        // The file now agrees with the last save or delete, so its snapshot need not be hidden any
        // longer.
        if (waiting_snapshot_) snapshot_dropped_ = false;
    } else {
        keep_in_memory(std::to_string(n) + " kept writes", rc, error_text());
        for (auto& [key, value] : waiting_) unsaved_.insert_or_assign(key, value);
        // The waiting change did not reach the file, so whatever snapshot is there is out of date
        // and load_snapshot must not return it.
        if (waiting_snapshot_) snapshot_dropped_ = true;
        unsaved_games_.insert(unsaved_games_.end(), waiting_games_.begin(), waiting_games_.end());
    }
    waiting_.clear();
    waiting_snapshot_.reset();
    waiting_games_.clear();
    stop_waiting();
}

void sqlite_kv_store::set(std::string_view key, int value) {
    // Writes keep their order: while some wait for the lock, this one waits with them.
    if (pump_ != 0) {
        waiting_.insert_or_assign(std::string(key), value);
        return;
    }
    const int rc = write_key(key, value);
    if (rc == SQLITE_OK) {
        // Once the file has the new value, an older unsaved one must go, or get would keep
        // returning that instead.
        if (!unsaved_.empty()) {
            const auto it = unsaved_.find(key);
            if (it != unsaved_.end()) unsaved_.erase(it);
        }
        return;
    }
    if (locked(rc)) {
        waiting_.insert_or_assign(std::string(key), value);
        start_waiting();
        return;
    }
    keep_in_memory(std::string(key) + " = " + std::to_string(value), rc, error_text());
    // If saving 3 fails here, get returns 3 from this map for as long as the store is open, while
    // the file keeps its former value.
    unsaved_.insert_or_assign(std::string(key), value);
}

std::optional<stored_snapshot> sqlite_kv_store::load_snapshot() {
    // A waiting save is returned as the current game; a waiting delete returns nothing, even
    // though the row is still in the file.
    if (waiting_snapshot_) return *waiting_snapshot_;
    if (snapshot_dropped_) return std::nullopt;
    std::optional<stored_snapshot> out;
    const int rc = sqlite3_step(select_snapshot_);
    if (rc == SQLITE_ROW) {
        // Read in 64 bits so the range can be tested: 4294967297 cast straight to int would
        // commonly wrap to 1, but here becomes -1.
        const std::int64_t version = sqlite3_column_int64(select_snapshot_, 0);
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select_snapshot_, 1));
        const int bytes = sqlite3_column_bytes(select_snapshot_, 1);
        // A version beyond int is no version of ours; -1 keeps it unknown rather than wrapping into one.
        const bool fits = version >= std::numeric_limits<int>::min() && version <= std::numeric_limits<int>::max();
        out = stored_snapshot{fits ? static_cast<int>(version) : -1, body ? std::string(body, bytes) : std::string()};
    } else if (rc != SQLITE_DONE) {
        engine::get().log("store: cannot read the game in progress from " + path_ + " (" + error_text() +
                          "); starting without it");
    }
    // Only now, after the body has been copied: the text pointer is no longer valid once the
    // statement is reset.
    sqlite3_reset(select_snapshot_);
    return out;
}

// True means the file holds the snapshot now. False covers both a save that waits for the lock and
// one that failed.
bool sqlite_kv_store::save_snapshot(const stored_snapshot& snapshot) {
    if (pump_ != 0) {
        waiting_snapshot_ = snapshot;
        return false;
    }
    const int rc = write_snapshot(snapshot);
    if (rc == SQLITE_OK) {
        snapshot_dropped_ = false;
        return true;
    }
    if (locked(rc)) {
        waiting_snapshot_ = snapshot;
        start_waiting();
        return false;
    }
    engine::get().log("store: cannot save the game in progress to " + path_ + " (" + error_text() +
                      "); the game kept before is dropped");
    keeping_ = store_keeping::not_kept;
    // If the older row stayed, the next run would load a game from before the save that failed.
    // When this delete meets a lock, it waits like any other write.
    delete_snapshot();
    // Even if the older game could not be deleted, this run does not go back to it.
    snapshot_dropped_ = true;
    return false;
}

void sqlite_kv_store::delete_snapshot() {
    if (pump_ != 0) {
        waiting_snapshot_ = std::optional<stored_snapshot>();
        return;
    }
    const int rc = write_snapshot(std::nullopt);
    if (rc == SQLITE_OK) return;
    if (locked(rc)) {
        waiting_snapshot_ = std::optional<stored_snapshot>();
        start_waiting();
        return;
    }
    engine::get().log("store: cannot delete the game in progress from " + path_ + " (" + error_text() + ")");
    // The row may still be in the file, so the flag hides it for this run until a later save
    // succeeds.
    snapshot_dropped_ = true;
}

bool sqlite_kv_store::append_game(const played_game& game) {
    if (pump_ != 0) {
        // Joining the queue keeps the games in the order they ended. False says only that the file
        // does not have the game yet; load_history lists it all the same.
        waiting_games_.push_back(game);
        return false;
    }
    const int rc = history_table::insert(append_game_, game);
    if (rc == SQLITE_OK) return true;
    if (locked(rc)) {
        waiting_games_.push_back(game);
        start_waiting();
        return false;
    }
    keep_in_memory("an ended game", rc, error_text());
    unsaved_games_.push_back(game);
    return false;
}

std::vector<played_game> sqlite_kv_store::load_history() {
    std::string error, dropped;
    std::vector<played_game> games = history_table::take_games(history_table::read_rows(db_, error), dropped);
    if (!error.empty()) {
        dropped += std::string(dropped.empty() ? "" : "; ") + "the rest cannot be read (" + error + ")";
    }
    // The text is compared with the one last logged, so repeated calls with the same bad rows log
    // them once, and a changed finding is logged again.
    if (dropped != dropped_logged_) {
        dropped_logged_ = dropped;
        if (!dropped.empty()) engine::get().log("store: history rows of " + path_ + " left out: " + dropped);
    }
    // Games written later than those in the file, in the order they ended.
    games.insert(games.end(), unsaved_games_.begin(), unsaved_games_.end());
    // Waiting games come last: when waiting ends in failure they move to unsaved_games_ as a
    // whole, so those still waiting ended after the ones there.
    games.insert(games.end(), waiting_games_.begin(), waiting_games_.end());
    return games;
}

}  // namespace grumkin
