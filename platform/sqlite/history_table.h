#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/game_history.h"

namespace grumkin::history_table {

/// Every row of the history table of `db`, oldest first, each field with its type as found. A database
/// without the table (an older layout) has none; `error` names what could not be read (a dropped
/// column), with the rows read before it.
std::vector<history_row> read_rows(sqlite3* db, std::string& error);

/// The rows that are games, in order; `dropped` lists the others, each by its id and why
/// ("id 4 (loser z is no seat)"), empty when none was.
std::vector<played_game> take_games(const std::vector<history_row>& rows, std::string& dropped);

/// The statement that appends a game, and one use of it.
inline constexpr const char* insert_sql =
    "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (?1, ?2, ?3, ?4, ?5)";
int insert(sqlite3_stmt* st, const played_game& game);

}  // namespace grumkin::history_table
