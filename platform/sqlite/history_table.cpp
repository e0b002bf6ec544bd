/*
 * Moves ended games between SQLite and memory. Reading has two stages: read_rows copies the fields
 * with their stored types and judges nothing, then take_games has game_history::take_row accept or
 * refuse each row and gathers the reasons. insert runs a statement the caller has prepared and
 * leaves it reset for the next game.
 */
#include "platform/sqlite/history_table.h"

namespace grumkin::history_table {

std::vector<history_row> read_rows(sqlite3* db, std::string& error) {
    std::vector<history_row> rows;
    sqlite3_stmt* st = nullptr;
    // Asking the schema first tells a missing table, which gives no rows and no error, from a
    // table whose columns cannot be read.
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'history'", -1,
                                &st, nullptr);
    const bool there = rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    st = nullptr;
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return rows;
    }
    if (!there) return rows;
    rc = sqlite3_prepare_v2(db,
                            "SELECT id, typeof(ended_at), ended_at, typeof(loser), loser, typeof(safe), safe, "
                            "typeof(seconds), seconds, typeof(run), run FROM history ORDER BY id",
                            -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            history_row r;
            r.id = sqlite3_column_int64(st, 0);
            for (int i = 0; i < 5; ++i) {
                // Type names sit in the odd columns, each just before its value: i = 2 reads
                // column 5, the type of `safe` in column 6.
                const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1 + 2 * i));
                r.types[i] = type ? type : "";
            }
            r.ended_at = sqlite3_column_int64(st, 2);
            const auto* loser = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
            if (loser) r.loser.assign(loser, static_cast<std::size_t>(sqlite3_column_bytes(st, 4)));
            r.safe = sqlite3_column_int64(st, 6);
            r.seconds = sqlite3_column_int64(st, 8);
            r.run = sqlite3_column_int64(st, 10);
            rows.push_back(std::move(r));
        }
        // SQLITE_DONE is the normal end of the loop; any other code is reported below, and the
        // rows read so far are still returned.
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rows;
}

std::vector<played_game> take_games(const std::vector<history_row>& rows, std::string& dropped) {
    std::vector<played_game> games;
    games.reserve(rows.size());
    dropped.clear();
    for (const history_row& r : rows) {
        played_game g;
        std::string why;
        if (game_history::take_row(r, g, why)) {
            games.push_back(g);
            continue;
        }
        dropped += (dropped.empty() ? "" : ", ") + ("id " + std::to_string(r.id) + " (" + why + ")");
    }
    return games;
}

int insert(sqlite3_stmt* st, const played_game& game) {
    const char seat = game_history::seat_letters[game.loser >= 0 && game.loser < 4 ? game.loser : 0];
    sqlite3_bind_int64(st, 1, game.ended_at);
    // The single character has no terminator, hence the length of 1; SQLITE_TRANSIENT makes SQLite
    // copy it.
    sqlite3_bind_text(st, 2, &seat, 1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, game.safe ? 1 : 0);
    sqlite3_bind_int(st, 4, game.seconds);
    sqlite3_bind_int64(st, 5, game.run);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace grumkin::history_table
