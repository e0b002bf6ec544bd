/*
 * Plays tiny games on the process-wide engine with a recorder attached as frame watcher, then
 * reads the written files back. The tests cover how many records are kept, what a record holds,
 * and that a failed write costs a log line but not the game. A last test checks the text escaping
 * and number format by round trip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/game_record.h"
#include "platform/log.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;

/// An engine with two scenes, "G" (where a game's record starts) and "M", and a recorder watching it.
class recording : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine outlives a test, so it is reset on both sides; frame counts and scenes from
        // an earlier test would otherwise leak in.
        e.reset();
        e.set_log_sink(&log);
        e.register_scene("G", [](scene&) {});
        e.register_scene("M", [](scene&) {});
    }
    void TearDown() override {
        // Takes the recorder off the shared engine, so later frames do not call into an object
        // that belonged to this test.
        e.set_frame_watcher(nullptr);
        e.reset();
    }
    game_record::recorder::settings settings(const std::string& dir, std::size_t keep) {
        game_record::recorder::settings s;
        s.directory = dir;
        s.keep = keep;
        s.build = "grumkin test";
        s.seed = 9;
        s.game_scene = "G";
        return s;
    }
    static game_record::hooks hooks() {
        // Fixed answers in place of a real game; the start state is looked for again in the record
        // that is read back.
        return {.start_state = [] { return std::string("continue=0"); },
                .table_line = [] { return std::string("a b c"); },
                .loser = [] { return std::string(); }};
    }
    /// A game: its scene built, some frames with a touch, the way on to the menu.
    void play_a_game() {
        e.load_scene("G");
        e.frame(1.0f / 60.0f);
        // No object has this name, yet the touch still appears in the record, because it notes
        // what was asked for and not what was hit.
        e.touch("nothing-here");
        e.frame(1.0f / 60.0f);
        e.load_scene("M");
        // Twice the length of the two frames before. The record shows two d entries for these
        // three frames.
        e.frame(1.0f / 30.0f);
    }
    std::vector<std::string> files_in(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& f : fs::directory_iterator(dir)) names.push_back(f.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared by position.
        std::sort(names.begin(), names.end());
        return names;
    }

    engine& e = engine::get();
    memory_log log;
};

TEST_F(recording, the_newest_records_are_kept_and_each_reads_back_whole) {
    const testing::temp_dir dir;
    game_record::recorder rec(settings(dir.path() + "/records", 3), hooks());
    e.set_frame_watcher(&rec);
    for (int i = 0; i < 5; ++i) play_a_game();
    // No further game follows the fifth one, so its record is ended here before the files are
    // read.
    rec.finish();
    const auto names = files_in(dir.path() + "/records");
    ASSERT_EQ(names.size(), 3u);
    ASSERT_EQ(rec.written().size(), 5u);
    // The recorder lists all five paths, including the two already deleted, so files 0 to 2 match
    // entries 2 to 4. It also shows that names sort in the order of writing.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fs::path(rec.written()[i + 2]).filename().string(), names[i]);
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        std::string error;
        const auto r = game_record::read(testing::read_file(dir.path() + "/records/" + n), error);
        ASSERT_TRUE(r) << error;
        EXPECT_FALSE(r->cut);
        EXPECT_EQ(r->build, "grumkin test");
        EXPECT_EQ(r->start_state, "continue=0");
        // The touch and the time steps with their frames, the menu's frame too, and the last line.
        std::vector<std::string> kinds;
        for (const auto& x : r->body) kinds.push_back(x.kind);
        EXPECT_EQ(kinds, (std::vector<std::string>{"d", "t", "c", "d", "end"}));
        // The touch was made after the first frame of the game, so it belongs to the second.
        EXPECT_EQ(r->body[1].frame, r->clock.frame + 2);
        EXPECT_EQ(r->body[1].text, "nothing-here");
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(recording, a_record_that_cannot_be_written_costs_one_log_line_and_the_game_goes_on) {
    const testing::temp_dir dir;
    // A plain file in the place of the folder makes opening a record below it fail.
    testing::write_file(dir.path() + "/records", "a file where the folder would be");
    game_record::recorder rec(settings(dir.path() + "/records", 20), hooks());
    e.set_frame_watcher(&rec);
    play_a_game();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("game record: cannot open " + dir.path() + "/records/"), std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("; this game is not recorded"), std::string::npos);
    // The three frames of the game ran in spite of the failure, and the blocking file is left
    // untouched below.
    EXPECT_EQ(e.frame_count(), 3u);
    EXPECT_EQ(testing::read_file(dir.path() + "/records"), "a file where the folder would be");
}

TEST(record_text, escaped_texts_and_exact_numbers_read_back_as_they_were) {
    // The explicit length of 5 keeps the zero byte and the x after it; without it the string would
    // end at "nul".
    const std::vector<std::string> texts = {"", "plain", "two words", "a\\b", "line\nbreak", std::string("nul\0x", 5),
                                            "# not a check", "عربي"};
    for (const auto& t : texts) {
        // An escaped text holds no space, so it can stand as one field in a line divided by
        // spaces.
        EXPECT_EQ(game_record::escape(t).find(' '), std::string::npos);
        EXPECT_EQ(game_record::unescape(game_record::escape(t)), t);
        EXPECT_EQ(game_record::unescape(game_record::escape(t, true)), t);
    }
    // Compared for equality, not nearness: a value that lost its last bit in text would fail here.
    for (const double v : {0.0, 1.0 / 60.0, 3.0, 1e-300, 12345.678901234567})
        EXPECT_EQ(game_record::read_exact(game_record::exact(v)), v);
    // A lone backslash, a short or non-hex code and an unknown escape give no result at all, not a
    // partly decoded text.
    for (const char* bad : {"\\", "\\x4", "\\q", "\\xzz"}) EXPECT_FALSE(game_record::unescape(bad)) << bad;
}

}  // namespace
}  // namespace grumkin
