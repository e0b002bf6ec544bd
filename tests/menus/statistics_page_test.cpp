/*
 * Checks the statistics page of the high-score panel: its lines, its chart, what is said aloud and
 * how keys reach it. Each test fills a history through prefs(), loads the menu, opens the panel
 * and turns the page, then compares captions, bars and recorded sentences with values worked out
 * from the games. The games have to be in the store before the panel opens, since the page is
 * built from them. The store in use also decides whether the page says that games are not kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/play_history.h"
#include "platform/announce.h"
#include "platform/ui/bar_chart.h"
#include "platform/ui/screen.h"
#include "tests/menus/menu_fixture.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"
#include "view/keyboard_focus.h"
#include "view/keyboard_player.h"

// The high-score panel's second page: the history's numbers, its chart and its page control.
namespace grumkin {
namespace {

namespace names = menu_scene_names;

class statistics_panel : public testing::menu_fixture {
protected:
    recording_announcements said;

    std::string arabic(const char* name) { return platform.current().find(name)->get_component<ArabicText>()->Text; }
    const bar_chart& chart() { return *platform.current().find(names::statistics_chart)->get_component<bar_chart>(); }
    // Keeps the order in which things were said, so a test can compare a whole page's speech as
    // one list.
    std::vector<std::string> sentences() {
        std::vector<std::string> out;
        for (const auto& s : said.said()) out.push_back(s.sentence);
        return out;
    }
    static std::string text(ui_text_id id) { return std::string(arabic_ui_text(id)); }
    // Seat 0 is the user, so the third value marks the game as safe whenever another seat lost:
    // loser 2 gives true, loser 0 gives false.
    static played_game game(int loser, int seconds, std::int64_t run = 1) {
        return {1798000000 + seconds, loser, loser != 0, seconds, run};
    }
};

// The expected numbers follow from the eight games. The user, seat 0, lost 2 and was safe in 6,
// and 6 of 8 is 75%. Seat 1 lost 3 games, seat 2 lost 2 and seat 3 lost 1, which are the counts
// for the right, the opposite and the left player. The longest game took 200 s.
TEST_F(statistics_panel, the_page_control_turns_to_the_numbers_and_back_saying_each_page_and_the_panel_opens_on_its_first) {
    // b, a, c, d, c, a, b, b: safe streaks of 1, then 3, then 2 to the end.
    for (const played_game& g : {game(1, 100), game(0, 200), game(2, 150), game(3, 50), game(2, 120), game(0, 90, 2),
                                 game(1, 160, 2), game(1, 0, 2)})
        prefs().append_game(g);
    prefs().set("highscore", 3);
    load_menu();
    press(names::high_score);
    ASSERT_TRUE(shown(names::high_score_panel));
    EXPECT_TRUE(shown(names::high_score_text));
    EXPECT_FALSE(shown(names::statistics_page)) << "the panel opens on the high score";
    EXPECT_EQ(arabic(names::high_score_page), text(ui_text_id::statistics));

    said.clear();
    press(names::high_score_page);
    EXPECT_FALSE(shown(names::high_score_text));
    EXPECT_TRUE(shown(names::statistics_page));
    EXPECT_EQ(arabic((std::string(names::high_score_panel) + "_title").c_str()), text(ui_text_id::statistics));
    EXPECT_EQ(arabic(names::high_score_page), text(ui_text_id::high_score)) << "the control names the page it turns to";
    const std::vector<std::string> lines = {"الألعاب: 8", "خسرت منها: 2", "نجوت في 75٪ منها", "نجاة متتالية: الآن 2، والأطول 3",
                                            "الخسارات: أنت 2، ومن على يمينك 3", "والمقابل 2، ومن على يسارك 1"};
    // The page shows its lines as one text with a break between them and none at the end; speech
    // takes the same lines one by one, so both expectations come from one list.
    std::string joined;
    for (const auto& l : lines) joined += (joined.empty() ? "" : "\n") + l;
    EXPECT_EQ(arabic(names::statistics_lines), joined);
    EXPECT_EQ(arabic(names::statistics_longest), "200 ثانية");
    EXPECT_EQ(arabic(names::statistics_caption),
              "آخر 8 لعبة بطولها، الأحدث يسارًا؛ الممتلئ نجوت فيه، والمفرّغ خسرت فيه");
    EXPECT_TRUE(shown(names::statistics_not_kept)) << "the fixture's store is in memory";

    // Each game a bar as long as its share of the longest, filled when safe, hollow when lost.
    ASSERT_EQ(chart().bars().size(), 8u);
    // The chart keeps room for 30 games even when it has 8, so a bar's place does not depend on
    // how many there are.
    EXPECT_EQ(chart().slots(), 30);
    EXPECT_TRUE(chart().right_to_left());
    // Bars run from the oldest game to the newest. The first took 100 s of the longest 200 s, a
    // share of 0.5; the second is the longest itself and was lost, so it is hollow.
    EXPECT_FLOAT_EQ(chart().bars()[0].share, 0.5f);
    EXPECT_FALSE(chart().bars()[0].hollow);
    EXPECT_FLOAT_EQ(chart().bars()[1].share, 1.0f);
    EXPECT_TRUE(chart().bars()[1].hollow);
    EXPECT_EQ(chart().bars()[1].fill, statistics_page::lost_bar);
    EXPECT_EQ(chart().bars()[2].fill, statistics_page::safe_bar);
    // A game of 0 seconds keeps its bar, with no length, so the bars still match the games one to
    // one.
    EXPECT_FLOAT_EQ(chart().bars()[7].share, 0.0f);

    // The order of speech: the page's title, the six lines, the chart's caption, then the notice.
    // The lists must match in full, so the text for the longest game is shown but not said.
    std::vector<std::string> expected = {text(ui_text_id::statistics)};
    expected.insert(expected.end(), lines.begin(), lines.end());
    expected.push_back(arabic(names::statistics_caption));
    expected.push_back(text(ui_text_id::stats_not_kept));
    EXPECT_EQ(sentences(), expected);

    said.clear();
    press(names::high_score_page);
    EXPECT_TRUE(shown(names::high_score_text));
    EXPECT_FALSE(shown(names::statistics_page));
    EXPECT_EQ(sentences(), (std::vector<std::string>{text(ui_text_id::high_score), "Your High Score is : 3 game without lose"}));

    // Turns to the second page again and closes the panel there, to show that reopening does not
    // remember the page.
    press(names::high_score_page);
    press(names::close_high_score);
    press(names::high_score);
    EXPECT_TRUE(shown(names::high_score_text)) << "closed on the second page, it opens again on the first";
    EXPECT_FALSE(shown(names::statistics_page));
}

TEST_F(statistics_panel, the_last_30_games_are_charted_and_only_a_store_that_keeps_them_leaves_out_the_not_kept_line) {
    struct keeping_case {
        store_keeping keeping;
        bool not_kept_line;
    } cases[] = {{store_keeping::kept, false}, {store_keeping::not_kept, true}, {store_keeping::read_only, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keeping));
        // Gives each case its own store for one turn of the loop, so the 45 games of one case do
        // not add to those of the next.
        prefs_scope scope(std::make_unique<memory_kv_store>(c.keeping));
        // Game i takes i seconds, so a bar's share tells which game it is. Of 45 games the last 30
        // are 16 to 45, which makes the first bar 16/45 of the longest.
        for (int i = 1; i <= 45; ++i) prefs().append_game(game(i % 4, i));
        load_menu();
        press(names::high_score);
        press(names::high_score_page);
        EXPECT_EQ(shown(names::statistics_not_kept), c.not_kept_line);
        ASSERT_EQ(chart().bars().size(), 30u);
        EXPECT_FLOAT_EQ(chart().bars()[0].share, 16.0f / 45.0f) << "the oldest charted is game 16";
        EXPECT_EQ(arabic(names::statistics_longest), "45 ثانية");
        // rfind with position 0 matches at the very start or not at all, so this tests how the
        // text begins.
        EXPECT_EQ(arabic(names::statistics_lines).rfind("الألعاب: 45\n", 0), 0u) << "the numbers count every game";
    }
    prefs_scope empty(std::make_unique<memory_kv_store>(store_keeping::kept));
    load_menu();
    press(names::high_score);
    press(names::high_score_page);
    EXPECT_TRUE(chart().bars().empty());
    EXPECT_FALSE(shown(names::statistics_longest));
    EXPECT_EQ(arabic(names::statistics_caption), text(ui_text_id::stats_chart_empty));
    // With no games the safe share reads 0%, though there is nothing to divide by.
    EXPECT_EQ(arabic(names::statistics_lines).rfind("الألعاب: 0\nخسرت منها: 0\nنجوت في 0٪ منها", 0), 0u);
}

TEST_F(statistics_panel, keys_alone_reach_the_page_control_and_turn_the_page_beside_the_record_not_kept_notice) {
    // Whole-number arithmetic from left to right: 844 * 480 is 405120, and divided by 390 that
    // gives 1038. Dividing first would give 844.
    set_screen_size(844 * 480 / 390, 480);
    load_menu();
    ASSERT_TRUE(shown(names::record_not_kept)) << "the fixture's store is in memory: the notice beside the menu shows";
    const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
    keyboard_focus focus;
    keyboard_player player;
    // Moves the focus as a player with keys would, one key and one frame at a time, up to 40 keys.
    // It fails when the player has no key to offer or would press a control instead of moving on.
    const auto keys_to = [&](const std::string& target) {
        for (int i = 0; i < 40; ++i) {
            // The layout has to be up to date before the focus looks at it, or it would work from
            // the places of the frame before.
            force_update_canvases();
            focus.update(&platform.current(), screen);
            if (focus.visible() && focus.focused() == target) return true;
            const nav_key k = player.next_key(focus, target);
            if (k == nav_key::none || k == nav_key::activate) return false;
            focus.handle_key(k, screen);
            step();
        }
        return false;
    };
    ASSERT_TRUE(keys_to(names::high_score));
    focus.handle_key(nav_key::activate, screen);
    step();
    ASSERT_TRUE(shown(names::high_score_panel));
    ASSERT_TRUE(keys_to(names::high_score_page));
    EXPECT_EQ(sentences().back(), text(ui_text_id::statistics)) << "the control says its caption when it takes the focus";
    said.clear();
    focus.handle_key(nav_key::activate, screen);
    step();
    force_update_canvases();
    focus.update(&platform.current(), screen);
    EXPECT_TRUE(shown(names::statistics_page));
    ASSERT_FALSE(sentences().empty());
    // The title is looked for at the front because more is said after it: the rest of the page
    // follows.
    EXPECT_EQ(sentences().front(), text(ui_text_id::statistics));
    EXPECT_EQ(focus.focused(), names::high_score_page) << "the focus stays on the control, to turn back";
}

}  // namespace
}  // namespace grumkin
