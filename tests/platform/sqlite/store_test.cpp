/*
 * Checks the store from opening to reopening and through disturbances: a killed process, a lock
 * held by another program, numbers too large for an int and a data directory that cannot be made.
 * Several tests write through the store and then look from outside, over a raw connection or a
 * second opening, because a value read back from the same store may still be waiting in memory.
 * The fixture gives each file test a fresh directory and a platform whose log shows what was
 * reported. The last test needs no file and covers the process-wide prefs().
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/memory_kv_store.h"
#include "platform/prefs.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

using testing::raw_query;
using testing::temp_dir;
using testing::write_file;

struct store_fixture : ::testing::Test {
    headless_platform platform;
    temp_dir dir;
    std::string file() const { return dir / store_file_name; }
    std::unique_ptr<kv_store> open() { return open_store_in(dir.path()); }
};

// Keys are plain data: the one that holds SQL and the empty one come back like the others, and
// player_c finds nothing although player_c_lost exists. A second set replaces the first, so 4 and
// then 5 reads 5. The negative highscore passes through an ordinary reopening unchanged.
TEST_F(store_fixture, values_are_read_back_after_reopening_and_missing_keys_read_zero) {
    const std::string odd_key = "a'); DROP TABLE kv; --";
    {
        auto s = open();
        EXPECT_EQ(s->get("savegame"), 0);
        s->set("savegame", 1);
        s->set("player_c_lost", 4);
        s->set("player_c_lost", 5);
        s->set("highscore", -3);
        s->set(odd_key, 7);
        s->set("", 8);
        s->set("big", INT_MAX);
        EXPECT_EQ(s->get("player_c_lost"), 5);
    }
    auto s = open();
    EXPECT_EQ(s->get("savegame"), 1);
    EXPECT_EQ(s->get("player_c_lost"), 5);
    EXPECT_EQ(s->get("highscore"), -3);
    EXPECT_EQ(s->get(odd_key), 7);
    EXPECT_EQ(s->get(""), 8);
    EXPECT_EQ(s->get("big"), INT_MAX);
    EXPECT_EQ(s->get("player_a_lost"), 0);
    EXPECT_EQ(s->get("player_c"), 0) << "keys match whole";
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(store_fixture, the_file_is_ours_and_keeps_a_write_ahead_log) {
    auto s = open();
    s->set("k", 1);
    // SQLite records write-ahead mode in the file itself, so a separate connection can report it.
    EXPECT_EQ(raw_query(file(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw_query(file(), "SELECT value FROM kv WHERE key = 'k'"), "1") << "committed, seen by another connection";
}

TEST_F(store_fixture, a_store_opened_twice_sees_the_other_writes) {
    auto one = open();
    auto two = open();
    one->set("sound_config", 1);
    EXPECT_EQ(two->get("sound_config"), 1);
    EXPECT_TRUE(platform.log().lines().empty()) << "a second connection is no damage";
}

// SIGKILL runs no destructors, so the store is never closed and reopening has to recover the 25
// writes from the log. The parent opens its store after the fork, as an SQLite connection must not
// be carried into a child process.
TEST_F(store_fixture, a_counter_written_just_before_a_kill_is_there_on_reopen) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto s = open_store_in(dir.path());
        for (int i = 1; i <= 25; ++i) s->set("player_b_lost", i);
        kill(getpid(), SIGKILL);
        _exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended in some other way would prove nothing about the kill, so the test stops
    // here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(file() + "-wal")) << "the kill left the log unmerged";
    auto s = open();
    EXPECT_EQ(s->get("player_b_lost"), 25);
    EXPECT_EQ(s->keeping(), store_keeping::kept);
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(store_fixture, writes_that_find_the_file_locked_wait_in_memory_and_are_written_once_the_lock_is_gone) {
    auto s = open();
    s->set("player_d_lost", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything. In write-ahead mode
    // readers are not held up, so raw_query below can still see the old value.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Frames go on while the other program keeps the lock; each write is read back at once.
    for (int i = 2; i <= 6; ++i) {
        s->set("player_d_lost", i);
        s->set("highscore", 10 * i);
        platform.step();
        EXPECT_EQ(s->get("player_d_lost"), i);
    }
    EXPECT_EQ(raw_query(file(), "SELECT value FROM kv WHERE key = 'player_d_lost'"), "1") << "not written yet";
    EXPECT_EQ(s->keeping(), store_keeping::kept) << "nothing is lost, only late";
    ASSERT_EQ(platform.log().lines().size(), 1u);
    EXPECT_EQ(platform.log().lines()[0], "store: " + file() +
                                             " is locked by another program; the game's writes are kept and saved once "
                                             "the lock is gone");

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No set comes between the end of the lock and the checks, so it is this step that saves the
    // waiting values.
    platform.step();
    EXPECT_EQ(raw_query(file(), "SELECT value FROM kv WHERE key = 'player_d_lost'"), "6");
    EXPECT_EQ(raw_query(file(), "SELECT value FROM kv WHERE key = 'highscore'"), "60");
    EXPECT_EQ(platform.log().lines().back(), "store: the lock on " + file() + " is gone; 2 kept writes saved");
    s->set("player_d_lost", 7);
    s.reset();
    EXPECT_EQ(open()->get("player_d_lost"), 7);
}

TEST_F(store_fixture, a_value_beyond_an_int_is_clamped_into_one_with_a_log_line) {
    open()->set("k", 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // The UPDATE needs no WHERE, as k is the one row at that point. The limits here are those of
    // int, so low stops at INT_MIN and not at 0.
    sqlite3_exec(db, "UPDATE kv SET value = 5000000000; INSERT INTO kv VALUES ('low', -5000000000)", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    auto s = open();
    EXPECT_EQ(s->get("k"), INT_MAX);
    EXPECT_EQ(s->get("low"), INT_MIN);
    EXPECT_EQ(platform.log().lines(),
              (std::vector<std::string>{"store: k holds 5000000000, above 2147483647; read as 2147483647",
                                        "store: low holds -5000000000, below -2147483648; read as -2147483648"}));
}

TEST_F(store_fixture, a_data_directory_that_cannot_be_made_leaves_a_working_store_in_memory) {
    // A regular file standing where a parent directory should be makes creation fail even for
    // root, which a permission bit would not.
    write_file(dir / "plain", "a file, not a directory");
    const std::string data_dir = dir / "plain/grumkin";
    auto s = open_store_in(data_dir);
    ASSERT_NE(s, nullptr);
    s->set("music_config", 1);
    EXPECT_EQ(s->get("music_config"), 1);
    EXPECT_EQ(s->keeping(), store_keeping::not_kept) << "the menu will say so";
    ASSERT_EQ(platform.log().lines().size(), 1u);
    const std::string& line = platform.log().lines()[0];
    EXPECT_NE(line.find("cannot create the data directory " + data_dir), std::string::npos) << line;
    EXPECT_NE(line.find("in memory"), std::string::npos) << line;
    EXPECT_EQ(testing::read_file(dir / "plain"), "a file, not a directory");
}

TEST_F(store_fixture, the_data_directory_is_made_with_its_parents) {
    const std::string data_dir = dir / "share/grumkin";
    // The temporary store is destroyed at the end of the statement, so it is closed before the
    // file is looked at and opened again.
    open_store_in(data_dir)->set("k", 2);
    EXPECT_TRUE(std::filesystem::is_regular_file(data_dir + "/" + store_file_name));
    EXPECT_EQ(open_store_in(data_dir)->get("k"), 2);
}

TEST(prefs, the_process_store_is_in_memory_until_a_store_is_set_and_comes_back_after) {
    // The outer store keeps its 1 while the scope puts another in front: the 1 cannot be seen
    // inside, and the 2 written there does not replace it.
    prefs().set("k", 1);
    {
        prefs_scope scope(std::make_unique<memory_kv_store>());
        EXPECT_EQ(prefs().get("k"), 0);
        prefs().set("k", 2);
        EXPECT_EQ(&prefs(), &scope.store());
    }
    EXPECT_EQ(prefs().get("k"), 1);
}

}  // namespace
}  // namespace grumkin
