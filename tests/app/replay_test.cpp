/*
 * Plays games by running the game binary as a child process, then runs it again with `--replay` on
 * the records it wrote and compares the two accounts. The recording run's losers come from its
 * printed lines or from the record's own `over` line; the replay's come from what `replay_all`
 * parses into a map keyed by record path. Records are paired with games by position, so the sorted
 * order of `records_in` carries the comparisons. Each test works in its own temporary directory,
 * and the later ones check exit statuses, refusal texts and that a replay leaves a player's data
 * as it found it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/game_record.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"

namespace {

using grumkin::testing::probe_page;
using grumkin::testing::run_binary;
using grumkin::testing::run_options;
using grumkin::testing::run_result;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the byte-for-byte comparisons below rely on. A
// file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement, before a child process is started to read the file.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// The records in `dir`, in the order they were written (their names count up).
std::vector<std::string> records_in(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().string());
    // A directory iterator promises no order. The sort compares paths as text, so the names have
    // to sort as text in the order they were written.
    std::sort(files.begin(), files.end());
    return files;
}

// A newline at the end adds no empty last line: "a\nb\n" gives two lines. That is why `back()` on
// the result is the record's last real line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

/// A line of a record without its check.
std::string unchecked(const std::string& line) { return line.substr(0, line.rfind(" #")); }

/// The record's `over` line: the loser and the table as the recording process wrote them.
struct recorded_end {
    std::string loser;
    // Everything after the loser's field up to the check, spaces included.
    std::string table;
};
// Finds the first line whose second field is `over`. In "812 over b T" the first space is at 3, so
// "over " is compared at 4, the loser starts at 3 + 6 = 9, the next space is at 10, the loser is
// the one character between them, "b", and the table is the rest from 11.
std::optional<recorded_end> end_in(const std::string& file) {
    for (const std::string& l : lines_of(read_file(file))) {
        const std::string line = unchecked(l);
        const std::size_t kind = line.find(' ');
        // On a line with no space `kind` is npos, and npos + 1 wraps to 0: the comparison then
        // looks at the start of the line and fails, because "over " itself holds a space.
        if (line.compare(kind + 1, 5, "over ") != 0) continue;
        const std::size_t table = line.find(' ', kind + 6);
        return recorded_end{line.substr(kind + 6, table - kind - 6), line.substr(table + 1)};
    }
    // No `over` line is a normal outcome, not an error; the caller skips the comparison of ends
    // for such a record.
    return std::nullopt;
}

/// What one `--replay ... --verbose` run printed for each file: its verdict line, its table, its kept game.
struct replayed {
    std::string verdict;
    std::string table;
    std::string kept;
};
// Replays the files in one process and sorts its output by file. A verdict line names its file and
// makes it the current one; `table: ` and `kept: ` lines carry no name and go to the current file,
// so the result depends on the verdict being printed first.
std::map<std::string, replayed> replay_all(const std::vector<std::string>& files, int& status) {
    std::vector<std::string> args;
    for (const auto& f : files) args.insert(args.end(), {"--replay", f});
    args.push_back("--verbose");
    args.push_back("--headless");
    const run_result r = run_binary(args);
    status = r.status;
    std::map<std::string, replayed> out;
    std::string file;
    for (const std::string& l : lines_of(r.out)) {
        // rfind with position 0 can match only at the start of the line. The two fixed prefixes
        // are tested before the verdict because they contain ": " too, and would otherwise be
        // taken for files called "table" and "kept".
        if (l.rfind("table: ", 0) == 0) {
            out[file].table = l.substr(7);
        } else if (l.rfind("kept: ", 0) == 0) {
            out[file].kept = l.substr(6);
        } else if (const std::size_t colon = l.find(": "); colon != std::string::npos) {
            // "/x/r1: loser b, as recorded" splits at the first ": " into the file "/x/r1" and the
            // verdict "loser b, as recorded". A path that held ": " itself would be cut too early.
            file = l.substr(0, colon);
            out[file].verdict = l.substr(colon + 2);
        }
    }
    return out;
}

TEST(replay, two_hundred_games_of_the_touching_hand_end_again_with_the_same_loser_and_the_same_table) {
    const grumkin::testing::temp_dir dir;
    const std::string records = dir.path() + "/records";
    // The number played comes from `games_to_play`, so the later count is compared with `games`
    // and not with 200.
    const int games = grumkin::testing::games_to_play(200);
    const run_result sim =
        run_binary("--simulate " + std::to_string(games) + " --seed 21 --touch-anything --verbose --record-dir " + records);
    ASSERT_EQ(sim.status, 0) << sim.out;
    // The loser is the single character after ": loser ", which is 8 characters long: "game 7:
    // loser c" gives "c".
    std::vector<std::string> losers;
    for (const std::string& l : lines_of(sim.out))
        if (l.rfind("game ", 0) == 0 && l.find(": loser ") != std::string::npos)
            losers.push_back(l.substr(l.find(": loser ") + 8, 1));
    ASSERT_EQ(losers.size(), static_cast<std::size_t>(games));

    const std::vector<std::string> files = records_in(records);
    int status = -1;
    const auto replays = replay_all(files, status);  // one process for all: the replays reset the game between them
    EXPECT_EQ(status, 0);
    std::vector<std::string> recorded_losers;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        // `at` throws for a missing key; this assertion ends the test with the file named in the
        // trace instead.
        ASSERT_TRUE(replays.count(f));
        const replayed& r = replays.at(f);
        // Asked of every record, also of those with no end, which the loop leaves just below.
        EXPECT_NE(r.verdict.find(", as recorded"), std::string::npos) << r.verdict;
        // A game left by the restart control, or the deal after the last game, has no end of its own.
        const auto end = end_in(f);
        if (!end) continue;
        recorded_losers.push_back(end->loser);
        EXPECT_NE(r.verdict.find("loser " + end->loser + ","), std::string::npos) << r.verdict;
        EXPECT_EQ(r.table, end->table);  // byte for byte, as the playing process wrote it
    }
    // The records' ends are the simulator's own games, in order.
    EXPECT_EQ(recorded_losers, losers);
}

TEST(replay, a_game_played_through_the_window_replays_headless_to_the_same_result) {
    const grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result played = run_binary("--headless --autoplay --games 2 --seed 8 --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(played.status, 0) << played.out;
    // " ended, loser " is 14 characters long, so `at + 14` is the loser's letter. The prefix check
    // keeps other output that has the same words out of the list.
    std::vector<std::string> losers;
    for (const std::string& l : lines_of(played.out))
        if (const std::size_t at = l.find(" ended, loser "); l.rfind("autoplay: game ", 0) == 0 && at != std::string::npos)
            losers.push_back(l.substr(at + 14, 1));
    ASSERT_EQ(losers.size(), 2u) << played.out;

    const std::vector<std::string> files = records_in(dir.path() + "/records");
    // One record for each game and none besides, which lets `losers[i]` be matched with `files[i]`
    // below.
    ASSERT_EQ(files.size(), 2u);
    // Read after the playing process has ended, so a difference found later can only have come
    // after the game was over.
    const std::string store_before = read_file(dir.path() + "/grumkin.db");
    int status = -1;
    const auto replays = replay_all(files, status);
    EXPECT_EQ(status, 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_NE(replays.at(files[i]).verdict.find("loser " + losers[i] + ", as recorded"), std::string::npos)
            << replays.at(files[i]).verdict;
    }
    // The replays kept nothing: no loss, no game, no record.
    EXPECT_EQ(read_file(dir.path() + "/grumkin.db"), store_before);
    EXPECT_EQ(records_in(dir.path() + "/records"), files);
}

TEST(replay, a_game_cut_by_a_kill_replays_up_to_the_kill_and_keeps_the_table_the_restart_found) {
    const grumkin::testing::temp_dir dir;
    const std::string records = dir.path() + "/records";
    const run_result sim = run_binary("--simulate 3 --seed 4 --kill-every 500 --record-dir " + records);
    ASSERT_EQ(sim.status, 0) << sim.out;
    const std::vector<std::string> files = records_in(records);
    int status = -1;
    const auto replays = replay_all(files, status);
    EXPECT_EQ(status, 0);
    int compared = 0;
    // Stops one short of the end because each killed record is checked against the one after it.
    // Written as `i + 1 < size` it also holds for an empty list, where `size - 1` would wrap.
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        const std::string last = unchecked(lines_of(read_file(files[i])).back());
        // A record that ends in something other than `kill` was not cut, so it has no restart to
        // compare with.
        if (last.substr(last.find(' ') + 1) != "kill") continue;
        SCOPED_TRACE(files[i]);
        const replayed& r = replays.at(files[i]);
        EXPECT_NE(r.verdict.find("killed there"), std::string::npos) << r.verdict;
        EXPECT_NE(r.verdict.find("as recorded"), std::string::npos) << r.verdict;
        // What the restarted game read from the store is the next record's first answer for the kept game.
        std::string found = "none";
        for (const std::string& l : lines_of(read_file(files[i + 1]))) {
            const std::string line = unchecked(l);
            // The second condition wants " n " to begin at the line's first space, so `n` is the
            // second field and not part of some later text. "5 n xyz" has both at 1, and the
            // answer is what follows from 4: "xyz".
            if (const std::size_t at = line.find(" n "); at != std::string::npos && line.find(' ') == at) {
                found = line.substr(at + 3);
                break;
            }
        }
        // The record writes "-" where there is no kept game and the replay prints "none", so the
        // two are brought to one word first.
        EXPECT_EQ(r.kept, found == "-" ? "none" : found);
        // Adds 1 only where a real kept game was compared. Without this count the test could pass
        // on "none" against "none" alone.
        compared += found != "-" && found != "none";
    }
    EXPECT_GT(compared, 3);  // the kills came with games kept, not only before the first keep
}

TEST(replay, games_under_and_after_the_house_panels_replay_with_the_clock_held_as_the_panels_held_it) {
    const grumkin::testing::temp_dir dir;
    const std::string records = dir.path() + "/records";
    const run_result sim = run_binary("--simulate 4 --seed 9 --ads house --record-dir " + records);
    ASSERT_EQ(sim.status, 0) << sim.out;
    ASSERT_NE(sim.out.find("videos watched to the reward"), std::string::npos);
    const std::vector<std::string> files = records_in(records);
    int held = 0;  // records in which a panel stopped the clock
    // 0x0p+0 is zero written as a hexadecimal float, so this finds a time scale of exactly 0. A
    // record counts once, however many times its clock was stopped.
    for (const auto& f : files) held += read_file(f).find(" a effect updates scale 0x0p+0") != std::string::npos;
    EXPECT_GE(held, 3);
    int status = -1;
    const auto replays = replay_all(files, status);
    EXPECT_EQ(status, 0);
    for (const auto& f : files) EXPECT_NE(replays.at(f).verdict.find("as recorded"), std::string::npos) << replays.at(f).verdict;
}

TEST(replay, a_record_that_cannot_be_replayed_is_refused_with_status_2_and_the_store_untouched) {
    const grumkin::testing::temp_dir dir;
    const std::string records = dir.path() + "/made";
    ASSERT_EQ(run_binary("--simulate 1 --seed 6 --record-dir " + records).status, 0);
    const std::string good = read_file(records_in(records).front());
    const std::vector<std::string> lines = lines_of(good);
    std::size_t touch = 0;
    // Takes the first line with " t " from index 8 on. Since index 0 cannot be a result, 0 can
    // stand for "none found", both in the loop condition and in the assertion after it.
    for (std::size_t i = 8; i < lines.size() && !touch; ++i)
        if (lines[i].find(" t ") != std::string::npos) touch = i;
    ASSERT_GT(touch, 0u);
    // Undoes `lines_of`: each line gets its newline back, the last one too.
    const auto joined = [](std::vector<std::string> ls) {
        std::string s;
        for (const auto& l : ls) s += l + "\n";
        return s;
    };
    std::vector<std::string> edited = lines;
    // Changes one character after " t " and leaves the line's check alone, so text and check
    // disagree.
    edited[touch].replace(edited[touch].find(" t ") + 3, 1, "q");
    std::vector<std::string> dropped = lines;
    // The remaining lines are unchanged, yet the refusal expected is a failed check: a check has
    // to depend on more than its own line's text.
    dropped.erase(dropped.begin() + static_cast<long>(touch));
    std::string later = good;
    later.replace(later.find("grumkin-record 1"), 16, "grumkin-record 2");
    // Sealed again after the version is changed, so that the refusal is about the version and not
    // about a check that no longer fits.
    later = grumkin::game_record::reseal(later);

    struct bad_case {
        const char* name;
        std::string text;
        // A part of the message expected on stderr, not the whole of it.
        const char* says;
    };
    // The garbage literal is split after "\x7f" because a hex escape takes as many hex digits as
    // follow, and the E of ELF is one. The half-length cut has to fall inside a line to get its
    // message.
    const std::vector<bad_case> cases = {
        {"truncated in a line", good.substr(0, good.size() / 2), "cut in the middle of this line (truncated)"},
        {"truncated in the header", joined({lines[0], lines[1], lines[2]}), "the header stops here (truncated)"},
        {"another format version", later, "a record of format version 2; this build reads version 1"},
        {"an input line edited", joined(edited), "does not match its check: it was edited"},
        {"an input line taken out", joined(dropped), "does not match its check"},
        {"garbage", "\x7f" "ELF\x02\x01\x01 not a record at all\n", "line 1: not a game record"},
        {"empty", "", "the file is empty"},
    };
    // A player's data directory, with a store and a record of its own.
    const probe_page page;
    ASSERT_EQ(run_binary("--headless --start --quit-after-frames 30 --data-dir " + dir.path() + page.flags()).status, 0);
    // Maps path to content, so comparing two snapshots shows a file added, removed or changed. The
    // made records and `bad.txt` are left out: they are the test's own, and `bad.txt` is rewritten
    // for each case.
    const auto snapshot = [&dir] {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file() && e.path().string().find("/made") == std::string::npos && e.path().filename() != "bad.txt")
                files[e.path().string()] = read_file(e.path().string());
        return files;
    };
    const auto before = snapshot();
    // Without a store to begin with, finding it unchanged would prove nothing.
    ASSERT_TRUE(before.count(dir.path() + "/grumkin.db"));
    const std::string bad = dir.path() + "/bad.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(bad, c.text);
        // stderr is kept apart so the test can ask for both: the reason on stderr and nothing at
        // all on stdout.
        const run_result r = run_binary({"--replay", bad, "--data-dir", dir.path()}, run_options().with_separate_err());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(bad + " is not a record this build can replay: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(), before);
    }
    // Edited by hand and sealed again, it reads, but the game goes another way: where is said, status 1.
    std::vector<std::string> other = lines;
    const std::size_t at = other[touch].find(" t ") + 3;
    // Cuts the line after " t ", its old check included, and puts "pass" there; `reseal` then
    // supplies checks that fit the new text.
    other[touch] = other[touch].substr(0, at) + "pass";
    write_file(bad, grumkin::game_record::reseal(joined(other)));
    const run_result differs = run_binary({"--replay", bad, "--headless"});
    EXPECT_EQ(differs.status, 1) << differs.out;
    EXPECT_NE(differs.out.find(bad + ": differs from the record at frame "), std::string::npos) << differs.out;
    // The record as it was written replays, and keeps nothing either.
    write_file(bad, good);
    // Given the player's data directory this time, so the last snapshot tests a replay that was
    // told where the store is.
    const run_result r = run_binary({"--replay", bad, "--headless", "--data-dir", dir.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("as recorded"), std::string::npos) << r.out;
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
