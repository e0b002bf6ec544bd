/*
 * Checks that finished games outlast the store that recorded them, in memory and in an SQLite
 * file. Games go in through append_game and come back through load_history, while a second, direct
 * SQLite connection reads the file, edits it or locks it behind the store's back. The tests take
 * the file from normal use through older layouts, single bad rows and a changed table definition
 * to a write lock held elsewhere. Log lines are read from the fixture's platform, so a test can
 * tell silence from a reported loss. Where a test must prove that something reached the disk, it
 * closes the store first or queries the file directly.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/memory_kv_store.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;

// The values are ended_at, loser, safe, seconds and run. The loser is a seat index that the file
// holds as a letter: 0 is a, 2 is c, 3 is d. Seat a goes with safe false, since the table refuses
// a row with loser a and safe 1.
const played_game lost_by_a{1798000000, 0, false, 212, 1};
const played_game lost_by_c{1798000300, 2, true, 187, 1};
const played_game lost_by_d{1798000700, 3, true, 240, 2};

// Each test gets a fresh fixture, and with it its own directory and log. Every call of open()
// makes a new store on the same file, so closing one and opening another shows what was really
// saved.
struct history_fixture : ::testing::Test {
    headless_platform platform;
    temp_dir dir;
    std::string file() const { return dir / store_file_name; }
    std::unique_ptr<kv_store> open() { return open_store_in(dir.path()); }
    // The qualified name is needed: inside the member, a plain raw_query would find the member
    // itself. The query reads the file and not the store, so writes still waiting in a store do
    // not show.
    std::string raw_query(const char* sql) const { return testing::raw_query(file(), sql); }
    /// Statements run on the file by another program (the sqlite3 client, a hand that edits it).
    void sql(const std::string& statements) {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file, which lets a test build a store of an older layout
        // from nothing.
        sqlite3_open(file().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    /// A store file with a run's counters and three games in its history.
    void make_record() {
        // The store is local, so it is gone before a test edits the file. The three games get ids
        // 1 to 3, which the expected log lines count on.
        auto s = open();
        s->set("savegame", 1);
        s->set("player_a_lost", 1);
        s->set("player_c_lost", 1);
        s->set("highscore", 4);
        for (const auto& g : {lost_by_a, lost_by_c, lost_by_d}) ASSERT_TRUE(s->append_game(g));
    }
    std::string log_text() {
        std::string all;
        for (const auto& l : platform.log().lines()) all += l + "\n";
        return all;
    }
};

TEST_F(history_fixture, both_stores_keep_the_games_in_the_order_they_ended_and_the_file_keeps_them_across_opening) {
    memory_kv_store memory;
    auto file_store = open();
    // The cast gives both entries of the braced list the same type; without it the list's type
    // could not be deduced.
    for (kv_store* s : {static_cast<kv_store*>(&memory), file_store.get()}) {
        EXPECT_TRUE(s->load_history().empty());
        for (const auto& g : {lost_by_a, lost_by_c, lost_by_d}) EXPECT_TRUE(s->append_game(g));
        EXPECT_EQ(s->load_history(), (std::vector<played_game>{lost_by_a, lost_by_c, lost_by_d}));
    }
    file_store.reset();
    EXPECT_EQ(open()->load_history(), (std::vector<played_game>{lost_by_a, lost_by_c, lost_by_d}));
    // One piece per game: the loser's letter joined to safe, then seconds, then run. The first
    // game, seat 0, not safe, 212 seconds, run 1, becomes a0:212:1.
    EXPECT_EQ(raw_query("SELECT group_concat(loser || safe || ':' || seconds || ':' || run, ' ') FROM history"),
              "a0:212:1 c1:187:1 d1:240:2");
    EXPECT_EQ(raw_query("SELECT count(*) FROM kv"), "0") << "the history is not an integer key";
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(history_fixture, the_table_refuses_what_the_game_never_writes) {
    // The UPDATE below needs a row to work on: on an empty table it would change nothing and
    // succeed.
    open()->append_game(lost_by_a);
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    // Every INSERT breaks one rule and is otherwise valid, so a refusal points at that rule: an
    // unknown seat, negative seconds, loser a marked safe, run 0. The UPDATE tries text in a
    // number column.
    for (const char* bad : {"INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (1, 'e', 1, 10, 1)",
                            "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (1, 'b', 1, -3, 1)",
                            "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (1, 'a', 1, 10, 1)",
                            "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (1, 'b', 1, 10, 0)",
                            "UPDATE history SET seconds = 'long'"}) {
        EXPECT_NE(sqlite3_exec(db, bad, nullptr, nullptr, nullptr), SQLITE_OK) << bad;
    }
    sqlite3_close(db);
}

TEST_F(history_fixture, stores_of_the_older_layouts_gain_the_table_keep_their_keys_and_log_nothing) {
    const std::string keys = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
                             "INSERT INTO kv VALUES ('highscore', 7), ('savegame', 1);"
                             "PRAGMA application_id = 1196575566;";
    const std::string snapshot = "CREATE TABLE snapshot (id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1), version INTEGER "
                                 "NOT NULL, body TEXT NOT NULL) STRICT; INSERT INTO snapshot VALUES (1, 1, 'kept');";
    for (const std::string& layout : {keys + "PRAGMA user_version = 1", keys + snapshot + "PRAGMA user_version = 2"}) {
        SCOPED_TRACE(layout);
        // The whole directory goes, so the second layout does not meet the file already raised to
        // version 3.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        sql(layout);
        {
            auto s = open();
            EXPECT_EQ(s->get("highscore"), 7);
            EXPECT_TRUE(s->load_history().empty());
            EXPECT_TRUE(s->append_game(lost_by_c));
        }
        EXPECT_EQ(raw_query("PRAGMA user_version"), "3");
        // A second opening starts from a file already at version 3, and must find both the old
        // keys and the game added after the change.
        auto s = open();
        EXPECT_EQ(s->get("savegame"), 1);
        EXPECT_EQ(s->load_history(), std::vector<played_game>{lost_by_c});
        EXPECT_TRUE(platform.log().lines().empty()) << log_text();
        // A file set aside as damaged carries .corrupt- in its name; an older layout must be
        // upgraded in place instead.
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    }
}

TEST_F(history_fixture, rows_tampered_in_place_are_left_out_with_one_log_line_and_the_counters_stay) {
    make_record();
    // Another program with the checks switched off: a seat that is none, a negative length, a safe game
    // lost by the player, a run of 0, a length of a year, a time before 1970.
    sql("PRAGMA ignore_check_constraints = 1;"
        "INSERT INTO history (ended_at, loser, safe, seconds, run) VALUES (1798001000, 'z', 1, 100, 2),"
        " (1798001100, 'b', 1, -40, 2), (1798001200, 'a', 1, 100, 2), (1798001300, 'b', 1, 100, 0),"
        " (1798001400, 'c', 1, 31536000, 2), (-5, 'c', 1, 100, 2), (1798001500, 'b', 1, 90, 2)");
    auto s = open();
    // The seven inserted rows take ids 4 to 10. Ids 4 to 9 each break a rule, and id 10 is this
    // valid one, which must survive its bad neighbours.
    const played_game last{1798001500, 1, true, 90, 2};
    EXPECT_EQ(s->load_history(), (std::vector<played_game>{lost_by_a, lost_by_c, lost_by_d, last}));
    EXPECT_EQ(s->get("player_a_lost"), 1);
    EXPECT_EQ(s->get("highscore"), 4);
    ASSERT_EQ(platform.log().lines().size(), 1u) << log_text();
    EXPECT_EQ(platform.log().lines()[0],
              "store: history rows of " + file() +
                  " left out: id 4 (loser \"z\" is no seat), id 5 (seconds -40 is out of range), id 6 (safe 1 does not "
                  "match loser a), id 7 (run 0 is below 1), id 8 (seconds 31536000 is out of range), id 9 (ended_at -5 "
                  "is before 1970)");
    s->load_history();
    EXPECT_EQ(platform.log().lines().size(), 1u) << "said once, not at every reading";
    EXPECT_TRUE(s->append_game(lost_by_a));
    // Three games from the start, the valid inserted one and the one just appended make 5. The
    // file holds 3 + 7 + 1 = 11 rows, because reading skips bad rows without deleting them.
    EXPECT_EQ(s->load_history().size(), 5u);
    EXPECT_EQ(raw_query("SELECT count(*) FROM history"), "11") << "the file's rows are left as they were found";
}

// Unlike single bad rows, a changed definition makes the store move to a fresh file and copy over
// what it can read. In the first case ids 3 and 7 pass and the other five are dropped with a
// reason. In the second no game can be read without the run column, yet the counters still come
// across.
TEST_F(history_fixture, a_history_table_changed_from_outside_goes_aside_with_the_file_and_its_games_are_salvaged) {
    struct edit_case {
        const char* what;
        std::string edit;
        const char* cause;
        std::vector<played_game> kept;
        const char* history;  // the salvage line's part on the history
    } cases[] = {
        {"values of other types, in a table without types",
         "ALTER TABLE history RENAME TO old; CREATE TABLE history (id INTEGER PRIMARY KEY, ended_at, loser, safe, seconds, "
         "run); INSERT INTO history SELECT * FROM old; DROP TABLE old;"
         "UPDATE history SET seconds = 'long' WHERE id = 1; UPDATE history SET ended_at = 2.5 WHERE id = 2;"
         "INSERT INTO history VALUES (4, 1798001000, 'e', 1, 50, 2), (5, 1798001100, 'b', 1, -1, 2),"
         " (6, 1798001200, x'62', 1, 50, 2), (7, 1798001300, 'b', 1, 50, 2)",
         "table history defined as",
         {lost_by_d, {1798001300, 1, true, 50, 2}},
         "; history: kept 2 games; dropped id 1 (seconds is text), id 2 (ended_at is real), id 4 (loser \"e\" is no "
         "seat), id 5 (seconds -1 is out of range), id 6 (loser is blob)"},
        {"a dropped column", "ALTER TABLE history DROP COLUMN run", "column run missing from table history", {},
         "; history: kept 0 games; dropped none; the rest cannot be read (no such column: run)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        make_record();
        sql(c.edit);
        // Emptied so that the two lines counted below, the damage and then the salvage, belong to
        // this opening alone.
        platform.log().clear();
        auto s = open();
        EXPECT_EQ(s->get("savegame"), 1) << "the counters are never lost with the history";
        EXPECT_EQ(s->get("player_a_lost"), 1);
        EXPECT_EQ(s->get("player_c_lost"), 1);
        EXPECT_EQ(s->get("highscore"), 4);
        EXPECT_EQ(s->load_history(), c.kept);
        ASSERT_EQ(platform.log().lines().size(), 2u) << log_text();
        EXPECT_NE(platform.log().lines()[0].find("was damaged (" + std::string(c.cause)), std::string::npos)
            << platform.log().lines()[0];
        const std::string& line = platform.log().lines()[1];
        EXPECT_NE(line.find("kept highscore, player_a_lost, player_c_lost, savegame; dropped none" + std::string(c.history)),
                  std::string::npos)
            << line;
        // The store is closed first, so the games must come from the new file and not from memory.
        s.reset();
        EXPECT_EQ(open()->load_history(), c.kept) << "the salvaged games are in the fresh file";
    }
}

/// A real store file, and a second connection that holds its write lock, as another program would.
TEST_F(history_fixture, a_game_that_ends_while_another_program_holds_the_lock_is_read_back_and_written_after) {
    auto s = open();
    ASSERT_TRUE(s->append_game(lost_by_a));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything. Other connections
    // can still read, which the count below relies on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // False means the game is not in the file yet, not that it is lost: the store keeps it
    // waiting, and load_history adds it after the saved ones.
    EXPECT_FALSE(s->append_game(lost_by_c));
    s->set("player_c_lost", 1);
    EXPECT_EQ(s->load_history(), (std::vector<played_game>{lost_by_a, lost_by_c}));
    // A step while the lock is held must neither write the game nor drop it, so the file still has
    // one row.
    platform.step();
    EXPECT_EQ(raw_query("SELECT count(*) FROM history"), "1");
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    // With the lock released, this step writes what was waiting, the counter as well as the game.
    platform.step();
    EXPECT_EQ(static_cast<sqlite_kv_store&>(*s).waiting_writes(), 0u);
    EXPECT_EQ(raw_query("SELECT count(*) FROM history"), "2");
    // Still two games: once written, the game that waited must not be listed a second time.
    EXPECT_EQ(s->load_history(), (std::vector<played_game>{lost_by_a, lost_by_c}));
}

}  // namespace
}  // namespace grumkin
