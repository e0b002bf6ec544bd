/*
 * Runs the whole program headless, mostly with the autoplay bot, and judges it from outside: by
 * exit status, printed lines, the screenshots it leaves and the store it wrote. The runs that open
 * the window get a temporary data directory and the flags of a `probe_page`, a page served on
 * loopback, so the probes go there. The store and pictures are looked at once `run_binary` has
 * returned with the process's status. The command-line tests cover refused flags and the figures
 * of `--stats`, and the last test plays a game by keys and follows the order of what is announced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/loopback_http_server.h"
#include "platform/sqlite/store_files.h"
#include "game/loss_record.h"
#include "text/ui_texts.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"

namespace {

using grumkin::testing::run_binary;
using grumkin::testing::run_result;

using grumkin::testing::probe_page;

TEST(autoplay, two_games_through_the_screen_end_with_the_result_panel_and_two_losses_stored) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    // Without ads: the bot closes a video at once, which abandons the run and zeroes its counters.
    const run_result r =
        run_binary("--headless --autoplay --games 2 --seed 5 --ads none --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: game 1 ended, loser "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("autoplay: game 2 ended, loser "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result panel shown"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("autoplay: 2 of 2 games ended"), std::string::npos) << r.out;
    // Opens the store the finished process left in the data directory, so the losses are read from
    // what was really stored and not from the program's own output.
    auto store = grumkin::open_store_in(dir.path());
    int losses = 0;
    // Adds up the `lost` counters, since which seat loses is not fixed here: two games have to
    // give 2 in total, however the losses are shared out. The directory is new, so no older losses
    // are in the sum.
    for (const char* key : grumkin::loss_record::lost) losses += store->get(key);
    EXPECT_EQ(losses, 2);
    EXPECT_GE(page.server.requests(), 2u) << "the menu and the passes probed the loopback page";
}

TEST(autoplay, screenshots_are_pngs_of_the_window_at_its_size) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const std::string shots = dir.path() + "/shots";
    // Without ads, whose panels would cover the result (the ads' pictures: ads_flags_test).
    const run_result r = run_binary("--headless --autoplay --size 800x480 --seed 2 --ads none --screenshots " + shots +
                                    " --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    // One name for each screen that has to be pictured. A missing picture ends the test at once
    // and prints the run's output with it.
    for (const char* name : {"menu", "menu_options", "menu_howtoplay", "menu_highscore", "menu_statistics", "menu_about", "deal", "pair",
                             "computer_turn", "pause", "pause_options", "pause_howtoplay", "result"}) {
        const std::string path = shots + "/" + name + ".png";
        std::ifstream f(path, std::ios::binary);
        ASSERT_TRUE(f) << path << "\n" << r.out;
        // 24 bytes reach just far enough into a PNG: 8 of signature, 4 of chunk length, 4 of chunk
        // type, then width at 16 and height at 20. Zeroed first, so a file that is too short fails
        // the comparisons instead of showing leftover bytes.
        unsigned char head[24] = {};
        f.read(reinterpret_cast<char*>(head), sizeof head);
        // Skips the signature's first byte, which is not a letter.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG") << path;
        // PNG stores numbers with the high byte first: 800 is 0, 0, 3, 32, as 3 * 256 + 32. The
        // bytes have to be unsigned, because the 224 in 480 = 256 + 224 would turn negative as a
        // signed char.
        const auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
        EXPECT_EQ(be32(16), 800) << path;
        EXPECT_EQ(be32(20), 480) << path;
    }
}

TEST(autoplay, with_stats_the_bots_closing_lines_come_before_the_figures_of_the_same_run) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r = run_binary("--headless --autoplay --seed 3 --stats --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto ended = r.out.find("autoplay: 1 of 1 games ended\n");
    // The leading newline ties the match to the start of a line, so the word elsewhere in the
    // output does not count. That position is then compared with the bot's closing line.
    const auto renderer = r.out.find("\nrenderer ");
    const auto shared = r.out.find("shared libraries mapped: ");
    ASSERT_NE(ended, std::string::npos) << r.out;
    ASSERT_NE(renderer, std::string::npos) << r.out;
    ASSERT_NE(shared, std::string::npos) << r.out;
    EXPECT_LT(ended, renderer) << r.out;
    // The figures are of the whole game: the card pictures were made, and drawn frames were timed.
    EXPECT_EQ(r.out.find(" 0 drawn;"), std::string::npos) << r.out;
    // Checks like this one pass when the zero reading is absent. The leading space in " 0 drawn;"
    // matters for the same reason: without it a reading such as "120 drawn;" would match as well.
    EXPECT_EQ(r.out.find("after start-up; card pictures 0.0 ms"), std::string::npos) << r.out;
}

TEST(command_line, start_presses_the_menus_start_control_and_leaves_the_dealt_game_to_the_player) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r =
        run_binary("--headless --start --announce-to-stdout --quit-after-frames 60 --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    // The newline added to the text makes the announcement end its line, so a longer sentence that
    // merely begins the same way is not accepted.
    EXPECT_NE(r.out.find(std::string(grumkin::arabic_ui_text(grumkin::ui_text_id::announce_dealt)) + "\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("autoplay:"), std::string::npos) << "the bot that only starts reports nothing\n" << r.out;
}

// Three kinds of run that open no game: help names the flags, version prints a line that starts
// with "grumkin ", and a refused command line gives status 2 with a message that starts with
// "grumkin: ".
TEST(command_line, help_version_and_bad_flags) {
    const run_result help = run_binary("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* flag : {"--headless", "--autoplay", "--games", "--screenshots", "--quit-after-frames", "--version"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    const run_result version = run_binary("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("grumkin ", 0), 0u) << version.out;

    // Covers missing values, malformed ones and numbers out of range. `--games 2`, `--screenshots
    // /tmp/x` and `--keys` are refused although nothing is wrong with their form: elsewhere here
    // they are accepted together with `--autoplay`, which is absent from these lines.
    const char* bad[] = {"--size", "--size 10x10", "--size 800", "--size 800xlarge", "--games 0", "--games x",
                         "--quit-after-frames 0", "--quit-after-frames -3", "--screenshots", "--games 2",
                         "--screenshots /tmp/x", "--headless --bogus", "--keys"};
    for (const char* args : bad) {
        const run_result r = run_binary(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_EQ(r.out.rfind("grumkin: ", 0), 0u) << args << ": " << r.out;
    }
}

TEST(command_line, headless_without_autoplay_runs_the_menu_until_told_to_stop) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    // There is no bot to finish a game, so the frame limit is what ends this run; status 0 says
    // that stopping this way counts as a normal end.
    const run_result r = run_binary("--headless --quit-after-frames 3 --stats --data-dir " + dir.path() + page.flags());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("first menu frame"), std::string::npos) << r.out;
}

TEST(command_line, stats_name_what_the_game_keeps_piece_by_piece) {
    grumkin::testing::temp_dir dir;
    const probe_page page;
    const run_result r = run_binary("--headless --quit-after-frames 5 --stats --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    // Several labels include the punctuation around them, so they match as an item within a line
    // of figures. "; felt 1, " also fixes the value: exactly one felt picture is expected.
    const char* pieces[] = {"kept pictures at most ", "kept pictures at the end ", "; card pictures ",
                            "; narrowed flip pictures ", "; glow pieces on the felt ", "; felt 1, ",
                            "; label pictures ", "fonts: ", "sound clips: ", "shared libraries mapped: "};
    for (const char* piece : pieces) EXPECT_NE(r.out.find(piece), std::string::npos) << piece << " in\n" << r.out;
    // The clips made so far are counted with their samples' size (a slow machine may not have made
    // them all by the fifth frame).
    const auto at = r.out.find("sound clips: ");
    ASSERT_NE(at, std::string::npos);
    // Narrowed to this one line, so that " MB" from another figure cannot satisfy the check. If
    // the line is the last and has no newline, the length is huge and substr stops at the end of
    // the text.
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(line.find(" MB"), std::string::npos) << line;
}

}  // namespace

namespace {

using grumkin::testing::run_binary;
using grumkin::testing::run_result;

// Splits at newlines and keeps empty lines in between: "a\n\nb" gives "a", "" and "b". A last line
// without a newline is kept, and a newline at the very end adds nothing.
std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
        // Must come before `at = end + 1`: npos + 1 is 0, which would start again from the
        // beginning and loop for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST(autoplay, a_whole_game_by_keys_alone_from_the_menu_to_the_result_with_the_loss_stored_and_every_event_said) {
    grumkin::testing::temp_dir dir;
    const grumkin::testing::probe_page page;
    const std::string shots = dir.path() + "/shots";
    const run_result r = run_binary("--headless --autoplay --keys --announce-to-stdout --seed 3 --screenshots " + shots +
                                    " --data-dir " + dir.path() + page.flags());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("autoplay: 1 of 1 games ended"), std::string::npos) << r.out;
    // Shows that the game really was played by keys: one pointer press would be enough to fail it.
    EXPECT_NE(r.out.find(" keys pressed, 0 pointer presses"), std::string::npos) << r.out;
    auto store = grumkin::open_store_in(dir.path());
    int losses = 0;
    for (const char* key : grumkin::loss_record::lost) losses += store->get(key);
    EXPECT_EQ(losses, 1);

    // What was said, in order: the menu's start control first, the deal and the user's turn in the
    // game, and the result after the last pair.
    const std::vector<std::string> lines = lines_of(r.out);
    // Gives the position of the first line equal to `line` as a whole, or the number of lines if
    // there is none. That is why the assertions below test for "less than `size`" to learn that
    // something was said.
    const auto index = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    // Compared byte for byte with the output, vowel marks included, so a changed announcement has
    // to be changed here too.
    const auto start = index("ابدأ اللعب"), dealt = index("وُزّعت الأوراق"),
               turn = index("دورك: اسحب ورقة من اللاعب الذي على يمينك");
    const auto size = static_cast<std::ptrdiff_t>(lines.size());
    ASSERT_LT(start, size) << r.out;
    ASSERT_LT(dealt, size);
    ASSERT_LT(turn, size);
    EXPECT_LT(start, dealt);
    EXPECT_LT(dealt, turn);
    // -1 means not said. `result` and `last_pair` end up on the last matching line, because later
    // matches overwrite them; `drew` stays on the first because of its `drew < 0` condition. If no
    // draw is said, `drew` is still -1 and the comparison with `turn` fails.
    std::ptrdiff_t result = -1, last_pair = -1, drew = -1;
    for (std::ptrdiff_t i = 0; i < size; ++i) {
        const std::string& l = lines[i];
        if (l.rfind("خسر", 0) == 0) result = i;
        if (l.find("من زوج") != std::string::npos) last_pair = i;
        if (l.rfind("سحبت ", 0) == 0 && drew < 0) drew = i;
    }
    EXPECT_GT(drew, turn) << "the user's draw was said by value and suit";
    ASSERT_GT(result, 0) << r.out;
    EXPECT_GT(result, last_pair);
    // These pictures show the keyboard focus, so they belong to the run with `--keys`; the list
    // for the other screenshot test does not have them.
    for (const char* name : {"focus_row", "focus_draw", "focus_control"})
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + name + ".png")) << name;
}

}  // namespace
