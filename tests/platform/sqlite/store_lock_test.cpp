#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/sqlite/sqlite_kv_store.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

using testing::raw_query;
using testing::temp_dir;

/// SQLite's own file system, but counting its sleeps: SQLite's busy handler sleeps through the file
/// system between its tries, so every wait on another connection's lock is one or more sleeps here.
/// While it lives it is SQLite's default file system.
class sleep_counting_vfs {
public:
    sleep_counting_vfs() : base_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *base_;
        vfs_.zName = "grumkin-sleep-counting";
        vfs_.xSleep = [](sqlite3_vfs*, int us) {
            ++sleeps_;
            return instance_->base_->xSleep(instance_->base_, us);
        };
        instance_ = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~sleep_counting_vfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        instance_ = nullptr;
    }
    sleep_counting_vfs(const sleep_counting_vfs&) = delete;
    sleep_counting_vfs& operator=(const sleep_counting_vfs&) = delete;

    int sleeps() const { return sleeps_; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_;
    static inline int sleeps_ = 0;
    static inline sleep_counting_vfs* instance_ = nullptr;
};

/// A real store file, and a second real connection that takes and lets go of its write lock, as
/// another program (a second copy of the game, a backup tool) would.
class store_under_lock : public ::testing::Test {
protected:
    sleep_counting_vfs vfs;  // before the store, so that its connection sleeps through it
    headless_platform platform;
    temp_dir dir;
    std::unique_ptr<kv_store> store = open_store_in(dir.path());
    sqlite3* other = nullptr;

    std::string file() const { return dir / store_file_name; }
    std::string stored(const char* key) {
        return raw_query(file(), ("SELECT value FROM kv WHERE key = '" + std::string(key) + "'").c_str());
    }
    void lock() {
        if (!other) {
            ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
        }
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void release() { ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK); }
    void TearDown() override { sqlite3_close(other); }
};

TEST_F(store_under_lock, once_a_write_has_found_the_lock_neither_frames_nor_writes_wait_on_it) {
    ASSERT_TRUE(dynamic_cast<sqlite_kv_store*>(store.get())) << "a store in a file";
    store->set("player_b_lost", 1);
    lock();
    const int before = vfs.sleeps();
    store->set("player_b_lost", 2);
    // The write that finds the lock may wait for it, as long as a frame may wait once: a lock that
    // lasts no longer than that holds nothing back.
    ASSERT_GT(vfs.sleeps(), before) << "SQLite's waits on the lock are counted";
    ASSERT_EQ(static_cast<sqlite_kv_store&>(*store).waiting_writes(), 1u);

    const int found = vfs.sleeps();
    platform.step(30);
    EXPECT_EQ(vfs.sleeps(), found) << "a frame under the lock tries once and does not wait";
    for (int i = 3; i <= 8; ++i) store->set("player_b_lost", i);
    store->set("highscore", 4);
    store->save_snapshot({1, "a kept game"});
    store->delete_snapshot();
    platform.step();
    EXPECT_EQ(vfs.sleeps(), found) << "writes while the lock holds wait with the others, in memory";
    EXPECT_EQ(store->get("player_b_lost"), 8);
    EXPECT_EQ(stored("player_b_lost"), "1") << "the lock is still held";

    release();
    platform.step();
    EXPECT_EQ(stored("player_b_lost"), "8");
    EXPECT_EQ(stored("highscore"), "4");
    EXPECT_EQ(vfs.sleeps(), found);
}

TEST_F(store_under_lock, a_write_after_the_lock_is_gone_is_not_undone_by_the_one_held_back_before_it) {
    lock();
    store->set("player_c_lost", 1);
    release();
    store->set("player_c_lost", 2);
    platform.step();
    EXPECT_EQ(stored("player_c_lost"), "2") << "the later write is the one kept";
    EXPECT_EQ(store->get("player_c_lost"), 2);
    platform.step();
    EXPECT_EQ(stored("player_c_lost"), "2");
    store.reset();
    EXPECT_EQ(open_store_in(dir.path())->get("player_c_lost"), 2) << "and after the game closes";
}

}  // namespace
}  // namespace grumkin
