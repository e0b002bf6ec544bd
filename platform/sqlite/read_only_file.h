#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_history.h"
#include "platform/snapshot_store.h"

namespace grumkin {

/// A row of the store's key table as it was found, whatever its type.
struct found_key {
    std::string key;
    /// SQLite's name of the value's type: "integer", "text", "real", "blob" or "null".
    std::string type;
    std::int64_t integer = 0;
    /// The value's bytes, for the log, when it is not an integer.
    std::string bytes;
};

/// What can still be read of a store file.
struct found_record {
    std::vector<found_key> keys;
    std::optional<stored_snapshot> snapshot;
    /// The history's rows as found, and why the rest of them could not be read (empty when all were).
    std::vector<history_row> history;
    std::string history_error;
    /// Why the rest could not be read; empty when everything was.
    std::string error;
};

/// Reads the key rows, the kept game and the history rows of the database at `path` over a read-only connection, as far as
/// they can be read. No empty -wal or -shm file that the connection makes is left behind.
found_record read_store_file(const std::string& path);

/// A file: URI that opens `path` read-only as a file nobody changes (no locks, no -shm).
std::string immutable_uri(const std::string& path);

/// Notes which of a database's -wal and -shm files are there, and after a read-only connection has
/// closed removes those it made, when the log holds nothing.
class companion_files {
public:
    explicit companion_files(std::string path);
    /// Removes the files a read-only connection made; call it after the connection has closed.
    void remove_made();

private:
    std::string path_;
    bool had_wal_;
    bool had_shm_;
};

}  // namespace grumkin
