#pragma once

#include <memory>
#include <string>

#include "platform/kv_store.h"

namespace grumkin {

/// The name of the store's database file in the data directory.
inline constexpr const char* store_file_name = "grumkin.db";

/// The game's store in `dir`, which is made when missing. A damaged database is moved aside, a fresh one
/// used and every key of the game still readable in the old one copied into it; a file that cannot be
/// written is read into a store in memory that saves nothing (`store_keeping::read_only`); when no database
/// can be had the store lives in memory. Each of these is logged in one line.
std::unique_ptr<kv_store> open_store_in(const std::string& dir);

/// Renames `file` and its -wal, -shm and -journal files to `<file>.corrupt-<UTC time>`, with a number added
/// when that name is taken. Returns the new name of `file`, or empty with `error` set.
std::string move_aside(const std::string& file, std::string& error);

}  // namespace grumkin
