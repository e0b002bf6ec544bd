/*
 * Chooses the store the game runs on and carries over what can still be read when the database
 * cannot be used as it is. The failure reported by the first open picks the path: a read-only file
 * is copied into memory, a damaged one is renamed, replaced and salvaged, and any other failure
 * leaves the file in place and falls back to memory. For a damaged file the order matters: its
 * name must be free before a fresh database is opened there, and the salvage then reads the old
 * file under its new name. Both copying paths read through `read_store_file` and share
 * `copy_history` for the ended games.
 */
#include "platform/sqlite/store_files.h"

#include <ctime>
#include <filesystem>

#include "platform/engine.h"
#include "platform/memory_kv_store.h"
#include "platform/sqlite/history_table.h"
#include "platform/sqlite/read_only_file.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "platform/store_keys.h"

namespace grumkin {

namespace fs = std::filesystem;

namespace {

/// Copies the games among `found`'s history rows into `to`; what the log says of them ("; history: ...").
std::string copy_history(const found_record& found, kv_store& to) {
    std::string dropped;
    const std::vector<played_game> games = history_table::take_games(found.history, dropped);
    for (const played_game& g : games) to.append_game(g);
    // No rows and no read error add nothing to the caller's log line; an error without rows is
    // still reported below.
    if (found.history.empty() && found.history_error.empty()) return {};
    // One game taken and nothing left out gives "; history: kept 1 game; dropped none".
    std::string line = "; history: kept " + std::to_string(games.size()) +
                       (games.size() == 1 ? " game" : " games") + "; dropped " +
                       (dropped.empty() ? "none" : dropped);
    if (!found.history_error.empty()) line += "; the rest cannot be read (" + found.history_error + ")";
    return line;
}

// A database left with its old log beside it would have that log replayed into the fresh file.
constexpr const char* companions[] = {"-wal", "-shm", "-journal"};

// The stamp is 15 characters and a terminator, well within the buffer. It resolves to one second,
// so two calls within a second give the same text and `move_aside` has to tell the names apart.
std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t);
    return text;
}

// Looks at the link itself, not its target, so a dangling link also counts as taken; a rename
// would replace it. The companion names count too, or an old log could end up paired with the
// database moved there.
bool taken(const std::string& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return true;
    for (const char* c : companions)
        if (fs::exists(fs::symlink_status(name + c, ec))) return true;
    return false;
}

std::unique_ptr<kv_store> in_memory(const std::string& why) {
    engine::get().log("store: " + why + "; settings and scores are kept in memory until the game closes");
    return std::make_unique<memory_kv_store>(store_keeping::not_kept);
}

/// The record of a file that cannot be written, copied into memory: shown, played on, never saved.
std::unique_ptr<kv_store> read_only_copy(const std::string& file, const std::string& why) {
    const found_record found = read_store_file(file);
    auto copy = std::make_unique<memory_kv_store>(store_keeping::read_only);
    std::size_t read = 0;
    for (const found_key& k : found.keys) {
        // Any integer key is copied, even one the game does not know, and is read as a setting;
        // `salvage` instead looks up the kind and drops unknown keys.
        if (k.type != "integer") continue;
        copy->set(k.key, store_keys::read_as(store_keys::kind::setting, k.integer).value);
        ++read;
    }
    if (found.snapshot) copy->save_snapshot(*found.snapshot);
    const std::string history = copy_history(found, *copy);
    engine::get().log("store: " + file + " cannot be written (" + why + "); its record is shown (" +
                      std::to_string(read) + " keys" + (found.snapshot ? " and a game in progress" : "") +
                      ") and nothing is saved" + (found.error.empty() ? "" : " (the rest cannot be read: " + found.error + ")") +
                      history);
    return copy;
}

/// Copies every key of the game that can still be read from the damaged file, now at `aside`, into
/// `fresh`, within the range a game gives it, and every history row that is a game; one log line names
/// what was kept and what was dropped.
void salvage(const std::string& aside, kv_store& fresh) {
    const found_record found = read_store_file(aside);
    std::string kept, dropped;
    const auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
    for (const found_key& k : found.keys) {
        const auto what = store_keys::kind_of(k.key);
        if (!what) {
            add(dropped, log_quoted(k.key) + " (not a key of the game)");
            continue;
        }
        // The log shows the type and the quoted bytes of a value that is no integer; a null has no
        // bytes to show, so only its type is named.
        if (k.type != "integer") {
            add(dropped, k.key + " (" + k.type + (k.type == "null" ? "" : " " + log_quoted(k.bytes)) + ")");
            continue;
        }
        const auto r = store_keys::read_as(*what, k.integer);
        fresh.set(k.key, r.value);
        // When `read_as` had to change the value, the log gives the number found in the file and
        // the change, since the store now holds a different one.
        add(kept, r.change.empty() ? k.key : k.key + " (" + std::to_string(k.integer) + ", " + r.change + ")");
    }
    std::string line = "store: salvaged from " + aside + ": kept " + (kept.empty() ? "none" : kept) + "; dropped " +
                       (dropped.empty() ? "none" : dropped);
    if (!found.error.empty()) line += "; the rest cannot be read (" + found.error + ")";
    engine::get().log(line + copy_history(found, fresh));
}

}  // namespace

std::string move_aside(const std::string& file, std::string& error) {
    const std::string base = file + ".corrupt-" + utc_stamp();
    std::string aside = base;
    // The first name tried has no number, so a clash goes on to "-2", then "-3", until the name
    // and its companions are all free.
    for (int n = 2; taken(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    // The database goes first: if this rename fails, nothing has moved and the companions still
    // lie beside their file.
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* c : companions) {
        if (!fs::exists(fs::symlink_status(file + c, ec))) continue;
        // Each companion keeps its suffix after the new name, because SQLite finds a database's
        // log by that name.
        fs::rename(file + c, aside + c, ec);
        if (ec) {
            // The database already has its new name here. The empty result still stops the caller
            // from creating a fresh file beside the old log.
            error = "cannot move " + file + c + ": " + ec.message();
            return {};
        }
    }
    return aside;
}

std::unique_ptr<kv_store> open_store_in(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // `create_directories` returns false for a directory that already exists, so the error code is
    // tested instead of the result.
    if (ec || !fs::is_directory(dir, ec))
        return in_memory("cannot create the data directory " + dir + " (" +
                         (ec ? ec.message() : std::string("not a directory")) + ")");

    const std::string file = (fs::path(dir) / store_file_name).string();
    auto first = sqlite_kv_store::open(file);
    // The store is a member of `first`, which a return does not move from by itself, hence the
    // explicit move.
    if (first.store) return std::move(first.store);
    if (first.why == sqlite_kv_store::failure::read_only) return read_only_copy(file, first.reason);
    // Only a file reported as damaged is moved; one that is merely busy, for instance, may be
    // sound and stays where it is.
    if (first.why != sqlite_kv_store::failure::damaged)
        return in_memory("cannot open " + file + " (" + first.reason + ")");

    std::string error;
    const std::string aside = move_aside(file, error);
    if (aside.empty())
        return in_memory(file + " is damaged (" + first.reason + ") and cannot be moved aside (" + error + ")");
    auto fresh = sqlite_kv_store::open(file);
    if (!fresh.store)
        return in_memory(file + " was damaged (" + first.reason + "), kept as " + aside +
                         ", and a fresh store cannot be made (" + fresh.reason + ")");
    engine::get().log("store: " + file + " was damaged (" + first.reason + "); kept it as " + aside +
                      " and started a fresh store");
    // Runs last, once the fresh store is open, and returns no result: however little can be read,
    // the fresh store is used.
    salvage(aside, *fresh.store);
    return std::move(fresh.store);
}

}  // namespace grumkin
