#include "platform/sqlite/sqlite_kv_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/engine.h"

namespace grumkin {

namespace {

// Marks the file as ours, so a foreign database in our place is not mistaken for an empty store.
constexpr int application_id = 0x47524B4E;  // "GRKN"
// Version 1 held the integer keys only; version 2 adds the kept game in progress beside them.
constexpr int schema_version = 2;
constexpr const char* create_table =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
// At most one row: the game in progress.
constexpr const char* create_snapshot_table =
    "CREATE TABLE snapshot (id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), version INTEGER NOT NULL, "
    "body TEXT NOT NULL) STRICT";

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// The rows of a query, each column as text (NULL as empty).
int query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.emplace_back(text ? text : "");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

/// The first column of the first row, or empty.
int query_text(sqlite3* db, const char* sql, std::string& out) {
    std::vector<std::vector<std::string>> rows;
    const int rc = query(db, sql, rows);
    out = rows.empty() || rows[0].empty() ? std::string() : rows[0][0];
    return rc;
}

sqlite_kv_store::failure classify(int rc, const std::string& path) {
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

enum class schema_state { empty, older, current };

/// The tables each schema version holds, as SQLite keeps their definitions.
const std::vector<std::pair<std::string, std::string>>& tables_of(int version) {
    static const std::vector<std::pair<std::string, std::string>> v1 = {{"kv", create_table}};
    static const std::vector<std::pair<std::string, std::string>> v2 = {{"kv", create_table},
                                                                        {"snapshot", create_snapshot_table}};
    return version == 1 ? v1 : v2;
}

/// Whether the database is empty (fresh), of the older layout (to be brought up to date), of ours, or why it
/// is not a store of ours.
int check_schema(sqlite3* db, schema_state& state, std::string& mismatch) {
    std::string app, version;
    std::vector<std::vector<std::string>> objects;
    int rc;
    if ((rc = query_text(db, "PRAGMA application_id", app)) != SQLITE_OK ||
        (rc = query_text(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = query(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", objects)) != SQLITE_OK)
        return rc;
    state = schema_state::empty;
    if (objects.empty() && app == "0" && version == "0") return SQLITE_OK;
    if (app != std::to_string(application_id)) {
        mismatch = "not a Grumkin store: application id " + app;
        return SQLITE_OK;
    }
    if (version == "1")
        state = schema_state::older;
    else if (version == std::to_string(schema_version))
        state = schema_state::current;
    else {
        mismatch = "store of schema version " + version;
        return SQLITE_OK;
    }
    const auto& expected = tables_of(state == schema_state::older ? 1 : schema_version);
    bool same = objects.size() == expected.size();
    for (std::size_t i = 0; same && i < objects.size(); ++i)
        same = objects[i][0] == "table" && objects[i][1] == expected[i].first && objects[i][2] == expected[i].second;
    if (!same) mismatch = "unexpected tables in the store";
    return SQLITE_OK;
}

/// Makes the tables in an empty database, or adds those of the newer layout, unless another process has
/// just done so. One transaction: a kill leaves the file as it was or up to date.
int create_schema(sqlite3* db, std::string& mismatch) {
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    schema_state state = schema_state::empty;
    if ((rc = check_schema(db, state, mismatch)) != SQLITE_OK || !mismatch.empty() ||
        state == schema_state::current) {
        exec(db, "ROLLBACK");
        return rc;
    }
    const std::string stamp = "PRAGMA application_id = " + std::to_string(application_id) +
                              "; PRAGMA user_version = " + std::to_string(schema_version);
    if ((state == schema_state::empty && (rc = exec(db, create_table)) != SQLITE_OK) ||
        (rc = exec(db, create_snapshot_table)) != SQLITE_OK || (rc = exec(db, stamp.c_str())) != SQLITE_OK) {
        exec(db, "ROLLBACK");
        return rc;
    }
    return exec(db, "COMMIT");
}

/// Checks an existing file over a read-only connection, which neither checkpoints nor removes a log when
/// it closes: a file that goes aside goes as it was found, with its log.
std::pair<sqlite_kv_store::failure, std::string> inspect(const std::string& path) {
    using failure = sqlite_kv_store::failure;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
    std::string check, mismatch;
    schema_state state = schema_state::empty;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        if ((rc = query_text(db, "PRAGMA quick_check", check)) == SQLITE_OK && check == "ok")
            rc = check_schema(db, state, mismatch);
    }
    std::pair<failure, std::string> result{failure::none, {}};
    if (rc != SQLITE_OK)
        result = {classify(rc, path), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    else if (check != "ok")
        result = {failure::damaged, "integrity check: " + check};
    else if (!mismatch.empty())
        result = {failure::damaged, mismatch};
    sqlite3_close(db);
    return result;
}

}  // namespace

sqlite_kv_store::open_result sqlite_kv_store::open(const std::string& path) {
    open_result r;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        if (!std::filesystem::is_regular_file(path, ec)) {
            r.why = failure::damaged;
            r.reason = "not a file";
            return r;
        }
        auto [why, reason] = inspect(path);
        if (why != failure::none) {
            r.why = why;
            r.reason = std::move(reason);
            return r;
        }
    }

    sqlite3* db = nullptr;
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
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(failure::unavailable, "the file is read-only");
    schema_state state = schema_state::empty;
    std::string mismatch;
    if ((rc = check_schema(db, state, mismatch)) != SQLITE_OK) return fail_rc(rc);
    if (!mismatch.empty()) return fail(failure::damaged, mismatch);

    std::string mode;
    if ((rc = query_text(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return fail_rc(rc);
    if (mode != "wal") return fail(failure::unavailable, "no write-ahead log (journal mode " + mode + ")");
    if ((rc = exec(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return fail_rc(rc);
    if (state != schema_state::current) {
        if ((rc = create_schema(db, mismatch)) != SQLITE_OK) return fail_rc(rc);
        if (!mismatch.empty()) return fail(failure::damaged, mismatch);
    }

    std::unique_ptr<sqlite_kv_store> s(new sqlite_kv_store(db, path));
    db = nullptr;  // the store owns it now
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
                                 &s->delete_snapshot_, nullptr)) != SQLITE_OK) {
        r.why = classify(rc, path);
        r.reason = s->error_text();
        return r;
    }
    r.store = std::move(s);
    return r;
}

sqlite_kv_store::~sqlite_kv_store() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(select_snapshot_);
    sqlite3_finalize(save_snapshot_);
    sqlite3_finalize(delete_snapshot_);
    sqlite3_close(db_);
}

std::string sqlite_kv_store::error_text() const { return sqlite3_errmsg(db_); }

namespace {
// A null pointer would bind SQL NULL; an empty key is still a key.
const char* key_text(std::string_view key) { return key.data() ? key.data() : ""; }
}  // namespace

int sqlite_kv_store::get(std::string_view key) {
    if (!unsaved_.empty()) {
        const auto it = unsaved_.find(key);
        if (it != unsaved_.end()) return it->second;
    }
    sqlite3_bind_text(select_, 1, key_text(key), static_cast<int>(key.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(select_);
    int value = 0;
    if (rc == SQLITE_ROW) {
        const std::int64_t stored = sqlite3_column_int64(select_, 0);
        if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max())
            engine::get().log("store: " + std::string(key) + " holds " + std::to_string(stored) +
                              ", out of range; read as 0");
        else
            value = static_cast<int>(stored);
    } else if (rc != SQLITE_DONE) {
        engine::get().log("store: cannot read " + std::string(key) + " from " + path_ + " (" + error_text() +
                          "); read as 0");
    }
    sqlite3_reset(select_);
    return value;
}

void sqlite_kv_store::set(std::string_view key, int value) {
    sqlite3_bind_text(upsert_, 1, key_text(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    const std::string error = rc == SQLITE_DONE ? std::string() : error_text();
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) {
        if (!unsaved_.empty()) {
            const auto it = unsaved_.find(key);
            if (it != unsaved_.end()) unsaved_.erase(it);
        }
        return;
    }
    engine::get().log("store: cannot save " + std::string(key) + " = " + std::to_string(value) + " to " + path_ +
                      " (" + error + "); kept until the game closes");
    unsaved_.insert_or_assign(std::string(key), value);
}

std::optional<stored_snapshot> sqlite_kv_store::load_snapshot() {
    if (snapshot_dropped_) return std::nullopt;
    std::optional<stored_snapshot> out;
    const int rc = sqlite3_step(select_snapshot_);
    if (rc == SQLITE_ROW) {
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
    sqlite3_reset(select_snapshot_);
    return out;
}

bool sqlite_kv_store::save_snapshot(const stored_snapshot& snapshot) {
    sqlite3_bind_int(save_snapshot_, 1, snapshot.version);
    sqlite3_bind_text(save_snapshot_, 2, snapshot.body.data(), static_cast<int>(snapshot.body.size()),
                      SQLITE_STATIC);
    const int rc = sqlite3_step(save_snapshot_);
    const std::string error = rc == SQLITE_DONE ? std::string() : error_text();
    sqlite3_reset(save_snapshot_);
    sqlite3_clear_bindings(save_snapshot_);
    if (rc == SQLITE_DONE) {
        snapshot_dropped_ = false;
        return true;
    }
    engine::get().log("store: cannot save the game in progress to " + path_ + " (" + error +
                      "); the game kept before is dropped");
    delete_snapshot();
    // Even if the older game could not be deleted, this run does not go back to it.
    snapshot_dropped_ = true;
    return false;
}

void sqlite_kv_store::delete_snapshot() {
    const int rc = sqlite3_step(delete_snapshot_);
    const std::string error = rc == SQLITE_DONE ? std::string() : error_text();
    sqlite3_reset(delete_snapshot_);
    if (rc == SQLITE_DONE) return;
    engine::get().log("store: cannot delete the game in progress from " + path_ + " (" + error + ")");
    snapshot_dropped_ = true;
}

}  // namespace grumkin
