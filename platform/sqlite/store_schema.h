#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace grumkin::store_schema {

/// A database as found: empty (fresh), of the older layout (integer keys only, brought up to date when
/// opened for writing), or of the current one.
enum class state { empty, older, current };

int exec(sqlite3* db, const char* sql);
/// The rows of a query, each column as text (NULL as empty).
int query(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows);
/// The first column of the first row, or empty.
int query_text(sqlite3* db, const char* sql, std::string& out);

/// Which layout the database holds, or (in `mismatch`) why it is no store of ours, naming the first
/// difference: the application id or version read, the unexpected table, column or index.
int check(sqlite3* db, state& found, std::string& mismatch);
/// Makes the tables in an empty database, or adds those of the newer layout, unless another process has
/// just done so. One transaction: a kill leaves the file as it was or up to date.
int create(sqlite3* db, std::string& mismatch);

}  // namespace grumkin::store_schema
