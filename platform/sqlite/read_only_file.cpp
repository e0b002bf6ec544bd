/*
 * Reads what it can of a store file over read-only connections. read_store_file makes an ordinary
 * attempt first and, if that yields an error and no keys, may try again with the file opened as
 * immutable. Each attempt collects keys, snapshot and history separately, so a failure in one does
 * not stop the others.
 */
#include "platform/sqlite/read_only_file.h"

#include <sqlite3.h>

#include <filesystem>

#include "platform/sqlite/history_table.h"

namespace grumkin {

namespace fs = std::filesystem;

namespace {
// symlink_status does not follow links, so a dangling link counts as there; with the error code a
// failed lookup gives false instead of throwing.
bool there(const std::string& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(name, ec));
}
}  // namespace

// This must be built before the connection opens, or files the connection makes would pass for
// ones that were there. The flags are computed from path_, which is declared, and so initialized,
// before them.
companion_files::companion_files(std::string path)
    : path_(std::move(path)), had_wal_(there(path_ + "-wal")), had_shm_(there(path_ + "-shm")) {}

void companion_files::remove_made() {
    std::error_code ec;
    const std::string wal = path_ + "-wal";
    // A log with frames in it holds writes; it stays whoever made it.
    if (there(wal) && fs::file_size(wal, ec) != 0) return;
    if (!had_wal_) fs::remove(wal, ec);
    // The -shm belongs to the log, so it goes only when no -wal remains: an empty -wal that was
    // there before keeps it too.
    if (!had_shm_ && !there(wal)) fs::remove(path_ + "-shm", ec);
}

/// `path` as a file: URI that opens it immutable, its reserved characters escaped.
std::string immutable_uri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : path) {
        // As unsigned, a byte such as 0xC3 gives "%C3"; a negative char would index outside the
        // hex table. A space becomes "%20" and '#' becomes "%23", while '/' passes unchanged.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7F) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        } else {
            uri += ch;
        }
    }
    return uri + "?immutable=1";
}

namespace {
found_record read_with(const std::string& path, bool immutable);
}

found_record read_store_file(const std::string& path) {
    found_record out = read_with(path, false);
    // A reader of a log-mode file needs a -shm it can write; where it can make none, a file whose log
    // holds nothing is complete by itself and is read as one that nobody changes.
    std::error_code ec;
    if (!out.error.empty() && out.keys.empty() &&
        (!there(path + "-wal") || fs::file_size(path + "-wal", ec) == 0)) {
        found_record again = read_with(path, true);
        // The second attempt replaces the first only if it ended without error or found keys or
        // history; otherwise the first error stands.
        if (again.error.empty() || !again.keys.empty() || !again.history.empty()) out = std::move(again);
    }
    return out;
}

namespace {
found_record read_with(const std::string& path, bool immutable) {
    found_record out;
    companion_files companions(path);
    sqlite3* db = nullptr;
    int rc = immutable ? sqlite3_open_v2(immutable_uri(path).c_str(), &db,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr)
                       : sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM kv ORDER BY key", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            found_key k;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            k.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            k.type = type ? type : "";
            if (k.type == "integer") {
                k.integer = sqlite3_column_int64(st, 2);
            } else {
                // The blob pointer is null for NULL and for a blob of no bytes, and `bytes` then
                // stays empty.
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 2));
                if (bytes) k.bytes.assign(bytes, static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
            }
            out.keys.push_back(std::move(k));
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // `db` is null only when SQLite could not allocate a connection, so the message then comes
    // from the code alone.
    if (rc != SQLITE_OK) out.error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_finalize(st);
    st = nullptr;
    // Tried even after the keys failed. A missing table or a row of other types just leaves the
    // snapshot unset, without an error.
    if (db && sqlite3_prepare_v2(db, "SELECT version, body FROM snapshot WHERE id = 1", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER &&
        sqlite3_column_type(st, 1) == SQLITE_TEXT) {
        const std::int64_t version = sqlite3_column_int64(st, 0);
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        // The range makes the cast to int lossless; version 0 or 1000000 leaves the snapshot
        // unset.
        if (version > 0 && version < 1000000)
            out.snapshot = stored_snapshot{static_cast<int>(version),
                                           std::string(body, static_cast<std::size_t>(sqlite3_column_bytes(st, 1)))};
    }
    sqlite3_finalize(st);
    if (db) out.history = history_table::read_rows(db, out.history_error);
    sqlite3_close(db);
    companions.remove_made();
    return out;
}
}  // namespace

}  // namespace grumkin
