/*
 * Puts broken, foreign or empty things where the store file belongs and checks what opening makes
 * of them. Damage must be moved aside under a ".corrupt-" name with its contents unchanged, and a
 * fresh store must work in its place; an empty file must simply be used. The main test runs a
 * table of cases through the same checks, and the others cover SQLite's side files, two damaged
 * files in a row and the empty file. Each case has to finish its own writing and close its
 * connection before the store is opened, as the contents are compared with a copy read just
 * before.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::temp_dir;
using testing::write_file;

struct damage_fixture : ::testing::Test {
    headless_platform platform;
    temp_dir dir;
    std::string file() const { return dir / store_file_name; }

    /// A store of ours with enough keys to span several pages, closed.
    void make_real_store() {
        auto s = open_store_in(dir.path());
        // The key texts alone come to 5490 bytes, 400 times the 11 characters of the prefix plus
        // 1090 digits, which is more than one page of SQLite's default 4096 bytes.
        for (int i = 0; i < 400; ++i) s->set("key number " + std::to_string(i), i);
    }
    // Creates the file if it is missing, which the cases that start from an empty directory rely
    // on.
    void sql(const char* statements) {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    /// The names in the data directory that start with `prefix`.
    std::vector<std::string> names_starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string n = e.path().filename().string();
            // With position 0, rfind can match at the start of the name and nowhere else, so this
            // is a prefix test.
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        }
        // Directory order is unspecified; callers index into the result, so it has to be sorted.
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The function gets the fixture as an argument, so a case captures nothing but the data it writes.
struct damage_case {
    const char* what;
    std::function<void(damage_fixture&)> make;
};

TEST_F(damage_fixture, a_damaged_file_is_kept_aside_logged_once_and_a_fresh_store_used) {
    const std::string text = "player_a_lost=3\n";
    std::string garbage(8192, '\0');
    // The fixed seed gives the same garbage on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : garbage) c = static_cast<char>(random());
    const damage_case cases[] = {
        {"truncated to half",
         [](damage_fixture& f) {
             f.make_real_store();
             fs::resize_file(f.file(), fs::file_size(f.file()) / 2);
         }},
        {"truncated inside its header",
         [](damage_fixture& f) {
             f.make_real_store();
             // SQLite's file header is 100 bytes long, so the header stays and the rest of the
             // first page is gone.
             fs::resize_file(f.file(), 100);
         }},
        {"garbage", [&](damage_fixture& f) { write_file(f.file(), garbage); }},
        {"a text file", [&](damage_fixture& f) { write_file(f.file(), text); }},
        {"a database of another program", [](damage_fixture& f) { f.sql("CREATE TABLE scores (name, points)"); }},
        {"ours with a changed table",
         [](damage_fixture& f) {
             // The application id and version are set as in an older store, which leaves the kv
             // definition as the thing that gives it away.
             f.sql("CREATE TABLE kv (key, value); PRAGMA application_id = 1196575566; PRAGMA user_version = 1");
         }},
        {"ours from a later version",
         [](damage_fixture& f) {
             f.make_real_store();
             // One above the 3 that a current store writes.
             f.sql("PRAGMA user_version = 4");
         }},
        {"a directory in its place", [](damage_fixture& f) { fs::create_directory(f.file()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory. Without emptying it, files set aside by earlier cases
        // would be counted again below.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        c.make(*this);
        // Has to be read before the open, which moves the file away. A directory has no bytes to
        // compare, so only its kind is checked later.
        const bool was_directory = fs::is_directory(file());
        const std::string before = was_directory ? std::string() : read_file(file());
        // Preparing a case opens a store too, and the last case left its lines, so the log is
        // cleared to count just this open.
        platform.log().clear();

        auto s = open_store_in(dir.path());
        s->set("player_b_lost", 2);
        EXPECT_EQ(s->get("player_b_lost"), 2);
        // Closed first, so that the next open reads the value from the file.
        s.reset();
        EXPECT_EQ(open_store_in(dir.path())->get("player_b_lost"), 2) << "the fresh store is a file";

        // A log that SQLite kept beside the file goes with it; only the file itself is counted.
        std::vector<std::string> aside;
        for (const auto& n : names_starting(std::string(store_file_name) + ".corrupt-"))
            if (!n.ends_with("-wal") && !n.ends_with("-shm")) aside.push_back(n);
        ASSERT_EQ(aside.size(), 1u);
        if (was_directory)
            EXPECT_TRUE(fs::is_directory(dir / aside[0]));
        else
            EXPECT_TRUE(read_file(dir / aside[0]) == before) << "kept as it was";
        ASSERT_EQ(platform.log().lines().size(), 2u) << "the damage, then what was salvaged";
        const std::string& line = platform.log().lines()[0];
        EXPECT_EQ(platform.log().lines()[1].rfind("store: salvaged from " + (dir / aside[0]) + ": ", 0), 0u)
            << platform.log().lines()[1];
        EXPECT_EQ(line.rfind("store: " + file() + " was damaged (", 0), 0u) << line;
        EXPECT_NE(line.find("kept it as " + (dir / aside[0]) + " and started a fresh store"), std::string::npos)
            << line;
    }
}

// SQLite finds a log by adding "-wal" to the database's name. Left behind, the old log would sit
// beside the fresh store; renamed with the same suffix, it stays paired with its own database.
// Sorting puts the bare name first, then "-shm", then "-wal", which the indexes below depend on.
TEST_F(damage_fixture, the_log_files_of_a_damaged_database_go_aside_with_it) {
    write_file(file(), "not a database at all");
    write_file(file() + "-wal", "an old write-ahead log");
    write_file(file() + "-shm", "an old index");
    open_store_in(dir.path())->set("k", 1);
    const auto aside = names_starting(std::string(store_file_name) + ".corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_EQ(read_file(dir / aside[0]), "not a database at all");
    EXPECT_EQ(aside[1], aside[0] + "-shm");
    EXPECT_EQ(aside[2], aside[0] + "-wal");
    EXPECT_EQ(read_file(dir / aside[2]), "an old write-ahead log");
    EXPECT_EQ(open_store_in(dir.path())->get("k"), 1);
}

// The two opens normally fall within the same second, so a name built from the time alone would
// clash. Which file gets which name is left open, so the contents are sorted before they are
// compared.
TEST_F(damage_fixture, damage_found_twice_in_one_second_keeps_both_files) {
    write_file(file(), "first bad file");
    open_store_in(dir.path());
    write_file(file(), "second bad file");
    open_store_in(dir.path());
    const auto aside = names_starting(std::string(store_file_name) + ".corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> kept = {read_file(dir / aside[0]), read_file(dir / aside[1])};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad file", "second bad file"}));
}

// SQLite takes a file of zero bytes as a valid empty database, so nothing is set aside or logged,
// and a key not yet written reads as 0.
TEST_F(damage_fixture, an_empty_file_is_an_empty_store_not_damage) {
    write_file(file(), "");
    auto s = open_store_in(dir.path());
    EXPECT_EQ(s->get("savegame"), 0);
    s->set("savegame", 1);
    EXPECT_TRUE(names_starting(std::string(store_file_name) + ".corrupt-").empty());
    EXPECT_TRUE(platform.log().lines().empty());
}

}  // namespace
}  // namespace grumkin
