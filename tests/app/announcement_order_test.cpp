#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/loopback_http_server.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/run_binary.h"
#include "text/ui_texts.h"

namespace grumkin {
namespace {

using testing::run_binary;
using testing::run_result;

/// What the game said, a sentence a line, without the bot's own report lines.
std::vector<std::string> said_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (line.rfind("autoplay:", 0) != 0 && line.rfind("screenshot ", 0) != 0 && line.rfind("a:", 0) != 0 &&
            line.rfind("b:", 0) != 0 && line.rfind("c:", 0) != 0 && line.rfind("d:", 0) != 0)
            lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

std::ptrdiff_t index_of(const std::vector<std::string>& lines, std::string_view line, std::ptrdiff_t from = 0) {
    const auto it = std::find(lines.begin() + from, lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
}

std::string text(ui_text_id id) { return std::string(arabic_ui_text(id)); }

/// The first line of a text that runs over several.
std::string first_line(ui_text_id id) {
    const std::string t = text(id);
    return t.substr(0, t.find('\n'));
}

/// The game binary run headless, with every sentence it says on its standard output, in the
/// order it says them; each row one thing a player hears in the wrong order, or not at all,
/// when the table speaks out of turn.
TEST(announcement_order, the_table_says_what_happens_in_the_order_it_happens) {
    const testing::probe_page page;
    const refused_port nothing;
    // No ads: a house panel coming up over the result, as soon as it is loaded, would put its own
    // control between the result and the panel's, at a moment that depends on the machine's speed.
    const std::string keys = "--headless --autoplay --keys --announce-to-stdout --ads none" + page.flags();
    const std::string start = text(ui_text_id::start), dealt = text(ui_text_id::announce_dealt);
    struct order_row {
        const char* what;
        std::string before;  // run first on the same data directory, when given
        std::string args;
        std::function<void(const std::vector<std::string>&, const std::string&)> check;
        int status = 0;
    };
    const order_row rows[] = {
        {"the deal before the focused card", "", keys + " --seed 3",
         [&](const std::vector<std::string>& said, const std::string&) {
             const auto at = index_of(said, start);
             ASSERT_GE(at, 0);
             ASSERT_LT(at + 2, static_cast<std::ptrdiff_t>(said.size()));
             EXPECT_EQ(said[at + 1], dealt);
             EXPECT_EQ(said[at + 2], text(ui_text_id::announce_your_turn_draw));
         }},
        {"the result before the focused control", "", keys + " --seed 3",
         [&](const std::vector<std::string>& said, const std::string&) {
             std::ptrdiff_t result = -1, last_pair = -1;
             for (std::size_t i = 0; i < said.size(); ++i) {
                 if (said[i].rfind("خسر", 0) == 0) result = static_cast<std::ptrdiff_t>(i);
                 if (said[i].find("من زوج") != std::string::npos) last_pair = static_cast<std::ptrdiff_t>(i);
             }
             ASSERT_GT(result, last_pair);
             const auto control = index_of(said, text(ui_text_id::new_game), last_pair);
             EXPECT_GT(control, result) << "the result panel's control is named after the result";
         }},
        {"a kept game continued, not dealt", keys + " --seed 3 --quit-after-frames 300", keys + " --seed 3",
         [&](const std::vector<std::string>& said, const std::string& out) {
             ASSERT_NE(out.find("autoplay: continued a kept game"), std::string::npos) << out;
             const auto at = index_of(said, text(ui_text_id::continue_game));
             ASSERT_GE(at, 0);
             ASSERT_LT(at + 1, static_cast<std::ptrdiff_t>(said.size()));
             EXPECT_EQ(said[at + 1], text(ui_text_id::announce_continued));
             EXPECT_EQ(index_of(said, dealt), -1);
         }},
        {"thirteen cards: the turn says to pair before drawing", "", keys + " --seed 4",
         [&](const std::vector<std::string>& said, const std::string& out) {
             const auto row_a = out.find("\na: ");
             ASSERT_NE(row_a, std::string::npos);
             const std::string line = out.substr(row_a + 1, out.find('\n', row_a + 1) - row_a - 1);
             ASSERT_EQ(std::count(line.begin(), line.end(), '['), 13) << "this seed deals the thirteenth card to a: " << line;
             const auto at = index_of(said, dealt);
             ASSERT_GE(at, 0);
             ASSERT_LT(at + 1, static_cast<std::ptrdiff_t>(said.size()));
             EXPECT_EQ(said[at + 1], text(ui_text_id::announce_your_turn_pair_first));
         }},
        // The menu's panel, shown by its first probe; the bot then gives up, as no game can start.
        {"the off-line panel's message when it shows", "",
         "--headless --autoplay --announce-to-stdout --probe-url " + nothing.url("/") + " --probe-marker x",
         [&](const std::vector<std::string>& said, const std::string&) {
             EXPECT_GE(index_of(said, first_line(ui_text_id::offline_message)), 0);
         },
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testing::temp_dir dir;
        const std::string data = " --data-dir " + dir.path();
        if (!row.before.empty()) {
            ASSERT_EQ(run_binary(row.before + data, testing::run_options{}.with_separate_err()).status, 0);
        }
        const run_result r = run_binary(row.args + data, testing::run_options{}.with_separate_err());
        ASSERT_EQ(r.status, row.status) << r.out << r.err;
        row.check(said_lines(r.out), r.out);
    }
}

}  // namespace
}  // namespace grumkin
