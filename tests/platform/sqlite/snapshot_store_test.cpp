/*
 * Checks how a store keeps one saved game beside its integer keys: replaced, deleted, reopened,
 * carried over from an older file layout, left by a killed process and held back by a lock. Each
 * test gets its own fixture, whose headless platform supplies the log the tests read and the
 * frames they step. Tests write through kv_store and often read the file back over a separate
 * SQLite connection, which tells what is on disk from what the store holds in memory. Closing
 * matters throughout: a store is dropped before its file is reopened or changed from outside.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;
using testing::temp_dir;

// A test's store is a local of the test body or a temporary, so it is gone before dir and platform
// are destroyed.
struct snapshot_store_fixture : ::testing::Test {
    headless_platform platform;
    temp_dir dir;
    std::string file() const { return dir / store_file_name; }
    std::unique_ptr<kv_store> open() { return open_store_in(dir.path()); }

    /// One value from the file, read past our store with SQLite itself.
    std::string raw_query(const char* sql) const { return testing::raw_query(file(), sql); }
    // Creates the file when there is none, so a test can lay out a store by hand before the first
    // open(). A failed ASSERT_EQ leaves this helper alone and the calling test carries on.
    void sql(const char* statements) {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
};

// The bodies differ in length, 13 and 701 characters, so the lock test can tell which one is in
// the file from length(body) alone.
const stored_snapshot first{1, "card 1 a 1 1\n"};
const stored_snapshot second{1, std::string(700, 'x') + "\n"};

TEST_F(snapshot_store_fixture, both_stores_keep_one_game_replace_it_and_forget_it) {
    struct store_case {
        const char* what;
        std::function<std::unique_ptr<kv_store>()> open;
    };
    // The same steps run against both stores, so the in-memory one can stand in for the file
    // without behaving differently.
    const store_case cases[] = {
        {"file", [this] { return open(); }},
        {"memory", [] { return std::make_unique<memory_kv_store>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto store = c.open();
        kv_store& s = *store;
        EXPECT_EQ(s.load_snapshot(), std::nullopt);
        EXPECT_TRUE(s.save_snapshot(first));
        EXPECT_EQ(s.load_snapshot(), first);
        EXPECT_TRUE(s.save_snapshot(second));
        EXPECT_EQ(s.load_snapshot(), second) << "replaced, not added";
        s.delete_snapshot();
        EXPECT_EQ(s.load_snapshot(), std::nullopt);
        s.delete_snapshot();
        EXPECT_EQ(s.load_snapshot(), std::nullopt) << "deleting nothing is no fault";
    }
    EXPECT_TRUE(platform.log().lines().empty());
}

// The inner block closes the first store, so what the second one returns has to come from the
// file.
TEST_F(snapshot_store_fixture, the_game_sits_beside_the_integer_keys_of_the_same_file_and_survives_reopening) {
    {
        auto store = open();
        store->set("player_b_lost", 2);
        store->save_snapshot(second);
        store->set("savegame", 1);
    }
    auto store = open();
    EXPECT_EQ(store->load_snapshot(), second);
    EXPECT_EQ(store->get("player_b_lost"), 2);
    EXPECT_EQ(store->get("savegame"), 1);
    store->delete_snapshot();
    EXPECT_EQ(store->get("player_b_lost"), 2) << "deleting the game leaves the keys alone";
    EXPECT_EQ(raw_query("SELECT count(*) FROM kv"), "2") << "the game is not an integer key";
    EXPECT_EQ(raw_query("SELECT count(*) FROM snapshot"), "0");
}

// The saved row is needed by the UPDATE below: on an empty table it would match nothing and
// succeed. The INSERT uses the free id 2 with values of fitting types, so a refusal is about the
// second row itself, not a clash with row 1.
TEST_F(snapshot_store_fixture, the_kept_game_is_a_strict_table_of_one_row) {
    open()->save_snapshot(first);
    EXPECT_EQ(raw_query("SELECT version FROM snapshot WHERE id = 1"), "1");
    EXPECT_NE(raw_query("SELECT sql FROM sqlite_schema WHERE name = 'snapshot'").find("STRICT"), std::string::npos);
    sqlite3* db = nullptr;
    sqlite3_open(file().c_str(), &db);
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO snapshot VALUES (2, 1, 'x')", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(db, "UPDATE snapshot SET version = 'one'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Builds a version 1 file by hand, with kv but no snapshot table. Opening it has to add the table,
// keep both keys and raise user_version to 3, without logging or setting anything aside.
TEST_F(snapshot_store_fixture, a_store_of_the_older_layout_gains_the_table_and_keeps_its_keys) {
    sql("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
        "INSERT INTO kv VALUES ('highscore', 7), ('savegame', 1);"
        "PRAGMA application_id = 1196575566; PRAGMA user_version = 1");
    {
        auto store = open();
        EXPECT_EQ(store->get("highscore"), 7);
        EXPECT_EQ(store->load_snapshot(), std::nullopt);
        EXPECT_TRUE(store->save_snapshot(first));
    }
    EXPECT_EQ(raw_query("PRAGMA user_version"), "3");
    auto store = open();
    EXPECT_EQ(store->get("savegame"), 1);
    EXPECT_EQ(store->load_snapshot(), first);
    EXPECT_TRUE(platform.log().lines().empty()) << "an upgrade is no damage";
    EXPECT_TRUE(fs::exists(file()));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
}

// The replacement table has the right name and column names but another definition. The log quotes
// the CREATE text as SQLite stored it, so the statement here and the expected line must match to
// the letter.
TEST_F(snapshot_store_fixture, a_changed_snapshot_table_is_damage_and_the_file_goes_aside) {
    open()->set("k", 1);
    sql("DROP TABLE snapshot; CREATE TABLE snapshot (id, version, body)");
    auto store = open();
    EXPECT_EQ(store->get("k"), 0) << "a fresh store, and k is no key of the game";
    ASSERT_EQ(platform.log().lines().size(), 2u);
    EXPECT_NE(platform.log().lines()[0].find(
                  "was damaged (table snapshot defined as \"CREATE TABLE snapshot (id, version, body)\")"),
              std::string::npos)
        << platform.log().lines()[0];
}

// The child opens the store itself, after the fork, because a SQLite connection must not be
// carried across one. SIGKILL cannot be caught, so no destructor gets to close or flush the store:
// game 19, the last of the 20 saves, must already be in the file when save_snapshot returns.
TEST_F(snapshot_store_fixture, a_game_written_just_before_a_kill_is_there_on_reopen) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = open_store_in(dir.path());
        for (int i = 0; i < 20; ++i) store->save_snapshot({1, "game " + std::to_string(i) + "\n"});
        kill(getpid(), SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    // Checking for SIGKILL itself shows that the child got through its saves; a crash on the way
    // would end it with another signal.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(open()->load_snapshot(), (stored_snapshot{1, "game 19\n"}));
}

// BEGIN IMMEDIATE takes the write lock but still lets others read, which is why raw_query works
// while it is held. The save reports false, yet load_snapshot returns the waiting game. Three
// frames under the lock leave the 13 characters of the first body in the file; one frame after the
// rollback brings the 701 of the second.
TEST_F(snapshot_store_fixture, a_write_that_finds_the_file_locked_is_kept_and_written_once_the_lock_is_gone) {
    auto store = open();
    kv_store& s = *store;
    ASSERT_TRUE(s.save_snapshot(first));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(s.save_snapshot(second)) << "not in the file yet";
    EXPECT_EQ(s.load_snapshot(), second) << "the game goes on from the table it kept";
    platform.step(3);
    EXPECT_EQ(raw_query("SELECT length(body) FROM snapshot"), std::to_string(first.body.size()));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    platform.step(1);
    EXPECT_EQ(raw_query("SELECT length(body) FROM snapshot"), std::to_string(second.body.size()));
    s.delete_snapshot();
    // Closing and reopening shows that the delete reached the file and not just the store's
    // memory.
    store.reset();
    EXPECT_EQ(open()->load_snapshot(), std::nullopt);
}

// Compares addresses, so snapshots() has to be the very store the scope holds, not another one
// with equal contents.
TEST(snapshots, are_kept_by_the_store_in_use) {
    prefs_scope scope(std::make_unique<memory_kv_store>());
    EXPECT_EQ(&snapshots(), &scope.store());
    snapshots().save_snapshot(first);
    EXPECT_EQ(scope.store().load_snapshot(), first);
}

}  // namespace
}  // namespace grumkin
