/*
 * Damages a store file through raw SQL or file permissions, opens it with open_store_in and checks
 * both the values read and the log. Most of the salvage tests expect two log lines, the first for
 * the damage and the second for what was kept and dropped. The last test takes a file that cannot
 * be written: a forked child without root's rights opens it and sends what it saw back as text,
 * which the parent compares along with the untouched bytes and directory listing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;
using testing::raw_query;
using testing::read_file;
using testing::temp_dir;

struct salvage_fixture : ::testing::Test {
    headless_platform platform;
    temp_dir dir;
    std::string file() const { return dir / store_file_name; }

    // Works over a connection of its own. sqlite3_open creates the file when there is none, so a
    // test can also call this on an empty directory to build a store from scratch.
    void sql(const std::string& statements) {
        sqlite3* db = nullptr;
        sqlite3_open(file().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    /// A store of ours holding a run in progress, closed.
    void make_record() {
        // The store closes as s goes out of scope, so a raw edit made afterwards meets no open
        // connection.
        auto s = open_store_in(dir.path());
        s->set("savegame", 1);
        s->set("player_b_lost", 2);
        s->set("highscore", 7);
        s->set("music_config", 1);
    }
    // Sorted because directory iteration has no fixed order and the lists are compared whole.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(salvage_fixture, an_outside_edit_that_fails_the_checks_keeps_every_readable_key_in_range) {
    // Each edit leaves the four rows readable and in range, so nothing may be dropped. A name with
    // the byte 0xFF is not valid UTF-8, and the log has to spell it as the four characters \xFF.
    // The last case puts the same rows under another CREATE TABLE text, which the log then quotes.
    struct edit_case {
        const char* what;
        std::string edit;
        const char* named;  // the cause, as the damage line names it
    } cases[] = {
        {"an added column", "ALTER TABLE kv ADD COLUMN note TEXT", "unexpected column \"note\" in table kv"},
        {"an added index", "CREATE INDEX by_value ON kv (value)", "unexpected index \"by_value\" in the store"},
        {"an added table", "CREATE TABLE \"x\xFF\" (a)", "unexpected table \"x\\xFF\" in the store"},
        {"a later version", "PRAGMA user_version = 9", "store of schema version 9 (this game reads 1 to 3)"},
        {"a changed key table", "DROP TABLE kv; CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER) STRICT;"
         "INSERT INTO kv VALUES ('savegame', 1), ('player_b_lost', 2), ('highscore', 7), ('music_config', 1)",
         "table kv defined as \"CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER) STRICT\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without an empty directory, files left by the previous case would be opened in place of
        // a new record.
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        make_record();
        sql(c.edit);
        // make_record opened a store as well; after this the log holds the lines of the reopening
        // alone.
        platform.log().clear();
        auto s = open_store_in(dir.path());
        EXPECT_EQ(s->get("savegame"), 1);
        EXPECT_EQ(s->get("player_b_lost"), 2);
        EXPECT_EQ(s->get("highscore"), 7);
        EXPECT_EQ(s->get("music_config"), 1);
        ASSERT_EQ(platform.log().lines().size(), 2u);
        EXPECT_NE(platform.log().lines()[0].find("was damaged (" + std::string(c.named) + ")"), std::string::npos)
            << platform.log().lines()[0];
        EXPECT_NE(platform.log().lines()[1].find(": kept highscore, music_config, player_b_lost, savegame; dropped none"),
                  std::string::npos)
            << platform.log().lines()[1];
    }
}

// Integers outside their key's range are kept at the nearest bound: 5000000000 reads as
// 2147483647, -5 as 0 and a savegame of 7 as 1. Text, blob and real values are dropped and then
// read 0, like a key never stored. The integer under "other" is dropped too, for its unknown key.
TEST_F(salvage_fixture, values_out_of_range_are_clamped_and_values_of_another_type_dropped_and_named) {
    // The table the sqlite3 client makes when the player "repairs" the file by hand: no types enforced.
    sql("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA application_id = 1196575566; "
        "PRAGMA user_version = 2;"
        "INSERT INTO kv VALUES ('player_a_lost', 5000000000), ('player_b_lost', -5), ('savegame', 7), "
        "('highscore', 'ten'), ('music_config', x'00FF0A'), ('sound_config', 1), ('player_c_lost', 2.5), "
        "('other', 3)");
    auto s = open_store_in(dir.path());
    EXPECT_EQ(s->get("player_a_lost"), INT_MAX);
    EXPECT_EQ(s->get("player_b_lost"), 0);
    EXPECT_EQ(s->get("savegame"), 1);
    EXPECT_EQ(s->get("sound_config"), 1);
    EXPECT_EQ(s->get("highscore"), 0);
    EXPECT_EQ(s->get("music_config"), 0);
    EXPECT_EQ(s->get("player_c_lost"), 0);
    EXPECT_EQ(s->get("other"), 0);
    ASSERT_EQ(platform.log().lines().size(), 2u);
    const std::string& line = platform.log().lines()[1];
    // The log is what tells a value clamped to 0 (player_b_lost, listed as kept) from one dropped
    // and read as 0 (highscore).
    EXPECT_NE(line.find("kept player_a_lost (5000000000, above 2147483647; read as 2147483647), "
                        "player_b_lost (-5, below 0; read as 0), savegame (7, not 0 or 1; read as 1), sound_config"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("dropped highscore (text \"ten\"), music_config (blob \"\\x00\\xFF\\x0A\"), "
                        "\"other\" (not a key of the game), player_c_lost (real \"2.5\")"),
              std::string::npos)
        << line;
    // A raw 0xFF fails either way: where char is signed it is negative and misses the lower limit,
    // where it is unsigned it misses the upper one.
    for (const auto& l : platform.log().lines())
        for (const char ch : l) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "one printable line: " << l;
}

// Unlike the counters, this setting is not moved to its nearest bound: 3 reads as 0, not 2. The
// highscore row beside it shows that a bad turn speed costs no other key.
TEST_F(salvage_fixture, the_turn_speed_is_kept_when_it_is_0_1_or_2_and_read_as_never_set_otherwise) {
    // The stored text is pasted into the INSERT as an SQL literal, so the text case brings its own
    // quotes. Valid values give two log lines as well, since the hand-made table alone sets off
    // the salvage.
    const struct {
        const char* stored;
        int read;
        const char* named;  // as the salvage line names it
    } cases[] = {{"2", 2, "turn_speed"}, {"1", 1, "turn_speed"}, {"0", 0, "turn_speed"},
                 {"3", 0, "turn_speed (3, not 0, 1 or 2; read as 0)"}, {"-4", 0, "turn_speed (-4, not 0, 1 or 2; read as 0)"},
                 {"'quick'", 0, "turn_speed (text \"quick\")"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        sql(std::string("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA application_id = 1196575566; "
                        "PRAGMA user_version = 2; INSERT INTO kv VALUES ('turn_speed', ") + c.stored + "), ('highscore', 4)");
        platform.log().clear();
        auto s = open_store_in(dir.path());
        EXPECT_EQ(s->get("turn_speed"), c.read);
        EXPECT_EQ(s->get("highscore"), 4);
        ASSERT_EQ(platform.log().lines().size(), 2u);
        EXPECT_NE(platform.log().lines()[1].find(c.named), std::string::npos) << platform.log().lines()[1];
    }
}

// reduced_motion holds 2, which a 0 or 1 check like the one on savegame would turn into 1.
TEST_F(salvage_fixture, the_display_toggles_survive_a_salvage_as_they_were_stored) {
    // A damaged file (an extra table) is set aside; the player's options must come across with it.
    sql("CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL); PRAGMA application_id = 1196575566; "
        "PRAGMA user_version = 2; CREATE TABLE stray (x); INSERT INTO kv VALUES ('reduced_motion', 2), "
        "('four_colour_suits', 1), ('high_contrast_faces', 1), ('highscore', 4)");
    auto s = open_store_in(dir.path());
    EXPECT_EQ(s->get("reduced_motion"), 2);
    EXPECT_EQ(s->get("four_colour_suits"), 1);
    EXPECT_EQ(s->get("high_contrast_faces"), 1);
    EXPECT_EQ(s->get("highscore"), 4);
}

/// Runs `body` in a child process that cannot write to what root could (as "nobody" when the tests run
/// as root); returns what it printed.
std::string as_unprivileged(const std::string& dir, bool dir_writable, const std::function<std::string()>& body) {
    // Results travel as text through this pipe, because an EXPECT that failed in the child would
    // be recorded in the child's copy of the test state and never reach the parent.
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // Permission bits do not hold root back, so under root the child must become another user.
        // Ownership is changed first, while the child still has the right to do it.
        if (getuid() == 0) {
            if (dir_writable && chown(dir.c_str(), 65534, 65534) != 0) _exit(3);
            // In a folder it cannot write to, the file itself is writable.
            if (!dir_writable && chown((dir + "/" + store_file_name).c_str(), 65534, 65534) != 0) _exit(3);
            // The group goes first: once setuid has given up root, setgid would fail.
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(4);
        }
        const std::string text = body();
        if (write(out[1], text.data(), text.size()) < 0) _exit(5);
        // Returning instead would run the rest of the test a second time and let the child's copy
        // of the fixture delete the directory under the parent.
        _exit(0);
    }
    // While the parent held its own copy of the write end, read() would never report the end of
    // the data.
    close(out[1]);
    std::string text;
    char buffer[4096];
    // Reading comes before waitpid, or a child with more text than the pipe holds would block in
    // write while the parent waited for it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "(child failed " + std::to_string(status) + ")";
    return text;
}

TEST_F(salvage_fixture, a_file_that_cannot_be_written_shows_its_record_saves_nothing_and_leaves_no_log_files) {
    struct ro_case {
        const char* what;
        bool dir_writable;
        const char* cause;
    } cases[] = {{"a read-only file", true, "the file is read-only"}, {"a read-only folder", false, "its folder is read-only"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
        make_record();
        {
            auto s = open_store_in(dir.path());
            s->save_snapshot({1, "a kept game\n"});
            s->append_game({1798000000, 2, true, 150, 1});
        }
        const std::string before = read_file(file());
        const auto listed = names();
        fs::permissions(dir.path(), c.dir_writable ? fs::perms::owner_all | fs::perms::others_all : fs::perms(0755));
        fs::permissions(file(), c.dir_writable ? fs::perms(0444) : fs::perms(0644));
        // An ordinary user owns the directory and could still write to it under 0755, so the
        // owner's write bit goes too.
        if (!c.dir_writable && getuid() != 0) fs::permissions(dir.path(), fs::perms(0555));

        const std::string seen = as_unprivileged(dir.path(), c.dir_writable, [&] {
            headless_platform child_platform;
            auto s = open_store_in(dir.path());
            std::string out = std::to_string(s->get("savegame")) + " " + std::to_string(s->get("player_b_lost")) + " " +
                              std::to_string(s->get("highscore")) + " " +
                              std::to_string(static_cast<int>(s->keeping())) + " " +
                              (s->load_snapshot() ? s->load_snapshot()->body : std::string("none\n"));
            s->set("player_b_lost", 3);
            out += std::to_string(s->get("player_b_lost")) + "\n";
            // The history is shown too, and a game ended now is not saved with it.
            s->append_game({1798000500, 0, false, 90, 1});
            const auto games = s->load_history();
            out += std::to_string(games.size()) + " " + std::to_string(games[0].seconds) + "\n";
            for (const auto& l : child_platform.log().lines()) out += l + "\n";
            return out;
        });
        // The owner needs write access again before the directory can be emptied for the next
        // case.
        fs::permissions(dir.path(), fs::perms::owner_all);
        // In the expected text, 1 2 7 are savegame, player_b_lost and highscore as stored. The 3
        // is player_b_lost as set a moment ago and held in memory. 2 150 is the history with the
        // new game counted and the stored game of 150 seconds still first, while the log counts
        // the 1 game that was in the file.
        EXPECT_EQ(seen, "1 2 7 " + std::to_string(static_cast<int>(store_keeping::read_only)) +
                            " a kept game\n3\n2 150\nstore: " + file() + " cannot be written (" + c.cause +
                            "); its record is shown (4 keys and a game in progress) and nothing is saved; history: "
                            "kept 1 game; dropped none\n");
        EXPECT_EQ(read_file(file()), before) << "the file is untouched";
        EXPECT_EQ(names(), listed) << "no -wal or -shm left behind";
    }
}

}  // namespace
}  // namespace grumkin
