#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/announce.h"
#include "tests/menus/menu_fixture.h"
#include "view/table_announcer.h"

namespace grumkin {
namespace {

/// The game scene with an observer that says what happens, frame by frame, as the window does; on
/// line, so a pass shows no off-line panel.
class announced_game : public testing::menu_fixture {
protected:
    recording_announcements said;
    table_announcer announcer;

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            platform.step();
            announcer.observe(&platform.current());
        }
    }
    void touch_card(int n) {
        platform.tap(card_state::card_name[n - 1]);
        frames();
    }
    std::vector<std::string> sentences() const {
        std::vector<std::string> out;
        for (const auto& e : said.said()) out.push_back(e.sentence);
        return out;
    }
};

TEST_F(announced_game, a_seeded_turn_and_the_computer_seats_are_said_in_the_order_they_happen) {
    // Deal order 2, thirteenth card to "c" (see dealt_game): row "a" holds 4d 4h 5d, "b" starts with 2d;
    // "d" holds the pairs 9s 9h, 10c 10s, jd js; "c" 2h 2s, 6c 6h, 7d 7h, 9c 9d; "b" 4c 4s, 8s 8c, qc qh.
    start_game_with(2, 3);
    announcer.observe(&platform.current());
    frames(200);
    touch_card(14);  // select 4d
    touch_card(15);  // pair it with 4h
    frames(200);
    touch_card(18);  // select 5d
    frames(60);
    touch_card(18);  // and put it back
    frames(60);
    touch_card(6);   // draw 2d from the seat on the right
    frames(60);
    platform.tap(game_scene_names::pass_control);
    // 22 s of game time at three times real speed, and a little more.
    frames(8 * 60);

    const std::vector<std::string> expected = {
        "وُزّعت الأوراق",
        "دورك: اسحب ورقة من اللاعب الذي على يمينك",
        "اخترت 4 ديناري",
        "تخلّصت من زوج 4",
        "اخترت 5 ديناري",
        "أعدت 5 ديناري إلى صفك",
        "سحبت 2 ديناري",
        "تخلّص اللاعب الذي على يسارك من زوج 9",
        "تخلّص اللاعب الذي على يسارك من زوج 10",
        "تخلّص اللاعب الذي على يسارك من زوج الولد",
        "تخلّص اللاعب المقابل من زوج 2",
        "تخلّص اللاعب المقابل من زوج 6",
        "تخلّص اللاعب المقابل من زوج 7",
        "تخلّص اللاعب المقابل من زوج 9",
        "تخلّص اللاعب الذي على يمينك من زوج 4",
        "تخلّص اللاعب الذي على يمينك من زوج 8",
        "تخلّص اللاعب الذي على يمينك من زوج البنت",
        "دورك: اسحب ورقة من اللاعب الذي على يمينك",
    };
    EXPECT_EQ(sentences(), expected);
    for (const auto& e : said.said()) EXPECT_EQ(e.level, announce_level::polite) << e.sentence;
}

TEST_F(announced_game, draws_between_seats_name_both_and_the_users_loss_is_said_at_once) {
    struct end_case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<int>>> rows;
        std::vector<std::string> expected;
    };
    const end_case cases[] = {
        // The user draws the 1d, pairs it with the 1c and is left with the grumkin.
        {"the user loses",
         {{"a", {49, 1}}, {"b", {2}}},
         {"سحبت 1 ديناري", "اخترت 1 سباتي", "تخلّصت من زوج 1", "خسرت: بقيت معك الورقة التي لا أخت لها"}},
        // After the pass "d" takes the user's last card, "c" takes it from "d" and pairs it; "b"
        // takes nothing from the empty "c"; the user is left with nothing and "b" with the grumkin.
        {"a seat loses",
         {{"a", {1}}, {"b", {49}}, {"c", {2}}},
         {"سحب اللاعب الذي على يسارك منك 1 سباتي", "سحب اللاعب المقابل ورقة من اللاعب الذي على يسارك",
          "تخلّص اللاعب المقابل من زوج 1", "خسر اللاعب الذي على يمينك، ونجوت أنت"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        menu_fixture::SetUp();
        start_game_with(2, 3);
        frames(200);
        lay_out(c.rows);
        card_state::pass_clicked = 1;
        card_state::must_borrow_card = false;  // nothing the user could draw would change the end
        frames(10);
        said.clear();
        if (c.rows[0].second.size() == 2) {
            touch_card(2);
            frames(60);
            touch_card(1);
            touch_card(2);
        } else {
            platform.tap(game_scene_names::pass_control);
        }
        frames(8 * 60);
        EXPECT_EQ(sentences(), c.expected);
        ASSERT_FALSE(said.said().empty());
        EXPECT_EQ(said.said().back().level, announce_level::assertive);
        EXPECT_TRUE(result_panel_open());
    }
}

TEST_F(announced_game, a_draw_of_the_selected_card_and_a_refusal_repeated_at_once_are_said_as_they_happen) {
    struct order_case {
        const char* what;
        std::function<void()> play;  // from the dealt table, laid out as the case needs
        std::vector<std::string> expected;
        std::string only;  // when given, only this sentence is looked at
    };
    const std::string wait = std::string(arabic_ui_text(ui_text_id::hint_wait_for_seats));
    const order_case cases[] = {
        // Seat "d" draws the user's only card from its spot: a draw from the user like any other.
        {"the selected card drawn",
         [&] {
             lay_out({{"a", {1}}, {"b", {49}}, {"c", {2}}});
             card_state::pass_clicked = 1;
             card_state::must_borrow_card = false;
             frames(10);
             said.clear();
             touch_card(1);
             frames(60);
             platform.tap(game_scene_names::pass_control);
             frames(2 * 60);  // seat "c" plays 8 s of game time after the pass
         },
         {"اخترت 1 سباتي", "سحب اللاعب الذي على يسارك منك 1 سباتي"},
         ""},
        // Seven passes in a second while the computer seats play: one refusal said, and said again
        // once two seconds have gone by.
        {"a refusal repeated",
         [&] {
             platform.tap(game_scene_names::pass_control);
             frames(30);
             said.clear();
             for (int i = 0; i < 7; ++i) {
                 platform.tap(game_scene_names::pass_control);
                 frames(8);
             }
             frames(100);
             platform.tap(game_scene_names::pass_control);
             frames(1);
         },
         {wait, wait},
         wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        menu_fixture::SetUp();
        start_game_with(2, 3);
        frames(200);
        c.play();
        std::vector<std::string> got = sentences();
        if (!c.only.empty())
            got.erase(std::remove_if(got.begin(), got.end(), [&](const std::string& x) { return x != c.only; }), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(announced_game, two_touches_delivered_in_one_frame_are_both_said) {
    // The card selected and put back before the announcer looks: the table is as it was, but both
    // happened.
    start_game_with(2, 3);
    frames(200);
    said.clear();
    platform.tap(card_state::card_name[18 - 1]);
    platform.tap(card_state::card_name[18 - 1]);
    frames();
    const std::vector<std::string> expected = {"اخترت 5 ديناري", "أعدت 5 ديناري إلى صفك"};
    EXPECT_EQ(sentences(), expected);
}

}  // namespace
}  // namespace grumkin
