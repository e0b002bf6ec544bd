#include "platform/sqlite/store_schema.h"

#include <algorithm>

#include "platform/log.h"

namespace grumkin::store_schema {

namespace {

// Marks the file as ours, so a foreign database in our place is not mistaken for an empty store.
constexpr int application_id = 0x47524B4E;  // "GRKN"
// Version 1 held the integer keys only; version 2 adds the kept game in progress beside them, and
// version 3 the history of ended games.
constexpr int schema_version = 3;
constexpr const char* create_table =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
// At most one row: the game in progress.
constexpr const char* create_snapshot_table =
    "CREATE TABLE snapshot (id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), version INTEGER NOT NULL, "
    "body TEXT NOT NULL) STRICT";
// One row per ended game, in the order they ended. The checks hold what the game writes; a row that
// slips past them (checks switched off by another program) is still read row by row and left out.
constexpr const char* create_history_table =
    "CREATE TABLE history (id INTEGER PRIMARY KEY NOT NULL, ended_at INTEGER NOT NULL CHECK (ended_at >= 0), "
    "loser TEXT NOT NULL CHECK (loser IN ('a', 'b', 'c', 'd')), safe INTEGER NOT NULL CHECK (safe = (loser <> 'a')), "
    "seconds INTEGER NOT NULL CHECK (seconds BETWEEN 0 AND 86400), run INTEGER NOT NULL CHECK (run >= 1)) STRICT";


}  // namespace

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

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


namespace {


/// The tables each schema version holds, as SQLite keeps their definitions.
const std::vector<std::pair<std::string, std::string>>& tables_of(int version) {
    static const std::vector<std::pair<std::string, std::string>> v1 = {{"kv", create_table}};
    static const std::vector<std::pair<std::string, std::string>> v2 = {{"kv", create_table},
                                                                        {"snapshot", create_snapshot_table}};
    static const std::vector<std::pair<std::string, std::string>> v3 = {
        {"kv", create_table}, {"snapshot", create_snapshot_table}, {"history", create_history_table}};
    return version == 1 ? v1 : version == 2 ? v2 : v3;
}

/// The columns of `table`, in order.
std::vector<std::string> columns_of(sqlite3* db, const std::string& table) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> names;
    char* q = sqlite3_mprintf("SELECT name FROM pragma_table_info(%Q)", table.c_str());
    if (q && query(db, q, rows) == SQLITE_OK)
        for (auto& r : rows) names.push_back(r.empty() ? std::string() : r[0]);
    sqlite3_free(q);
    return names;
}

/// What differs between the objects found and those of the layout, naming the first difference.
std::string schema_difference(sqlite3* db, const std::vector<std::vector<std::string>>& objects,
                              const std::vector<std::pair<std::string, std::string>>& expected) {
    for (const auto& o : objects) {
        // SQLite's own indexes follow from a table's definition, which is checked below.
        if (o[1].rfind("sqlite_autoindex_", 0) == 0) continue;
        bool known = false;
        for (const auto& e : expected) known = known || (o[0] == "table" && o[1] == e.first);
        if (!known) return "unexpected " + o[0] + " " + log_quoted(o[1]) + " in the store";
    }
    for (const auto& e : expected) {
        const std::vector<std::string>* found = nullptr;
        for (const auto& o : objects)
            if (o[1] == e.first) found = &o;
        if (!found) return "table " + e.first + " missing from the store";
        if ((*found)[2] == e.second) continue;
        // Name the column added or missing when that is the change; else the table's whole definition.
        sqlite3* check = nullptr;
        std::vector<std::string> want;
        if (sqlite3_open_v2(":memory:", &check, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            exec(check, e.second.c_str()) == SQLITE_OK)
            want = columns_of(check, e.first);
        sqlite3_close(check);
        const std::vector<std::string> have = columns_of(db, e.first);
        for (const auto& c : have)
            if (std::find(want.begin(), want.end(), c) == want.end())
                return "unexpected column " + log_quoted(c) + " in table " + e.first;
        for (const auto& c : want)
            if (std::find(have.begin(), have.end(), c) == have.end())
                return "column " + c + " missing from table " + e.first;
        return "table " + e.first + " defined as " + log_quoted((*found)[2]);
    }
    return {};
}

}  // namespace

/// Whether the database is empty (fresh), of the older layout (to be brought up to date), of ours, or why it
/// is not a store of ours.
int check(sqlite3* db, state& found, std::string& mismatch) {
    std::string app, version;
    std::vector<std::vector<std::string>> objects;
    int rc;
    if ((rc = query_text(db, "PRAGMA application_id", app)) != SQLITE_OK ||
        (rc = query_text(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = query(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY name", objects)) != SQLITE_OK)
        return rc;
    found = state::empty;
    if (objects.empty() && app == "0" && version == "0") return SQLITE_OK;
    if (app != std::to_string(application_id)) {
        mismatch = "not a Grumkin store: application id " + app;
        return SQLITE_OK;
    }
    int number = 0;
    if (version == "1" || version == "2") {
        found = state::older;
        number = version[0] - '0';
    } else if (version == std::to_string(schema_version)) {
        found = state::current;
        number = schema_version;
    } else {
        mismatch = "store of schema version " + version + " (this game reads 1 to " +
                   std::to_string(schema_version) + ")";
        return SQLITE_OK;
    }
    mismatch = schema_difference(db, objects, tables_of(number));
    return SQLITE_OK;
}

/// Makes the tables in an empty database, or adds those of the newer layout, unless another process has
/// just done so. One transaction: a kill leaves the file as it was or up to date.
int create(sqlite3* db, std::string& mismatch) {
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return rc;
    state found = state::empty;
    if ((rc = check(db, found, mismatch)) != SQLITE_OK || !mismatch.empty() || found == state::current) {
        exec(db, "ROLLBACK");
        return rc;
    }
    const std::string stamp = "PRAGMA application_id = " + std::to_string(application_id) +
                              "; PRAGMA user_version = " + std::to_string(schema_version);
    // The tables of the current layout that the file lacks: all of them when empty, else those that
    // the older layout did not have.
    std::vector<std::vector<std::string>> names;
    if ((rc = query(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", names)) != SQLITE_OK) {
        exec(db, "ROLLBACK");
        return rc;
    }
    for (const auto& [table, sql] : tables_of(schema_version)) {
        bool there = false;
        for (const auto& n : names) there = there || (!n.empty() && n[0] == table);
        if (!there && (rc = exec(db, sql.c_str())) != SQLITE_OK) {
            exec(db, "ROLLBACK");
            return rc;
        }
    }
    if ((rc = exec(db, stamp.c_str())) != SQLITE_OK) {
        exec(db, "ROLLBACK");
        return rc;
    }
    return exec(db, "COMMIT");
}

}  // namespace grumkin::store_schema
