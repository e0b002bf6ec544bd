#include <memory>
#include <string>
#include <vector>

#include "platform/announce.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/screen.h"
#include "platform/ui/toggle.h"
#include "scenes/hint_light.h"
#include "tests/support/game_fixture.h"
#include "tests/support/offscreen_window.h"
#include "view/input_router.h"
#include "view/table_announcer.h"
#include "view/keyboard_player.h"

namespace grumkin {
namespace {

/// The dealt table (see dealt_game) in SDL's offscreen window, played with keys: each key goes in
/// as an SDL key event and travels the window's input path to the focus and the rules.
class keys_at_the_table : public testing::dealt_game, protected offscreen_screen {
protected:
    input_router router;
    recording_announcements said;

    void SetUp() override {
        dealt_game::SetUp();
        const std::string error = open_screen();
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { window.reset(); }

    /// What the window's loop does: its queue, one frame, then the focus brought up to date.
    void deliver(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            while (auto e = window->next_event(0)) router.handle(*e, screen);
            platform.step();
            router.focus().update(&platform.current(), screen);
        }
    }
    void key(nav_key k) {
        window->inject_key(k);
        deliver();
    }
    const std::string& focused() { return router.focus().focused(); }
    std::string last_said() { return said.said().empty() ? std::string() : said.said().back().sentence; }
    /// Keys only, as the autoplay bot finds its way: true when `target` took the focus.
    bool keys_to(const std::string& target) {
        keyboard_player player;
        for (int i = 0; i < 60; ++i) {
            if (router.focus().visible() && focused() == target) return true;
            const nav_key k = player.next_key(router.focus(), target);
            if (k == nav_key::none || k == nav_key::activate) return false;
            key(k);
        }
        return false;
    }
    std::string name_of(int n) const { return card_state::card_name[n - 1]; }
};

TEST_F(keys_at_the_table, arrows_walk_the_row_tab_goes_to_the_draw_row_and_the_controls_and_back) {
    EXPECT_FALSE(router.focus().visible()) << "no ring before a key";
    key(nav_key::right);
    // The first key shows the focus where the table starts it, on the row's first card (slot 1, at its
    // right end), and says it; it moves nothing.
    EXPECT_TRUE(router.focus().visible());
    EXPECT_EQ(focused(), name_of(14));
    EXPECT_EQ(last_said(), "4 ديناري");
    EXPECT_EQ(card_state::card_owner[13], "a");

    const struct {
        nav_key k;
        int card;  // 0: a control
        const char* control;
        const char* words;
    } steps[] = {
        {nav_key::left, 46, nullptr, "البنت ديناري"},  // slot 2 lies to the left of slot 1
        {nav_key::left, 18, nullptr, "5 ديناري"},
        {nav_key::right, 46, nullptr, "البنت ديناري"},
        {nav_key::right, 14, nullptr, "4 ديناري"},
        // Past the row's end the nearest control on that side: the hint control, above the pass control.
        {nav_key::right, 0, game_scene_names::hint_control, "تلميح"},
        {nav_key::down, 0, game_scene_names::pass_control, "تمرير"},
        {nav_key::down, 0, game_scene_names::pass_control, "تمرير"},  // nothing below: it stays, and says so
        {nav_key::next_group, 14, nullptr, "4 ديناري"},  // Tab: the row, where it was left
        {nav_key::next_group, 6, nullptr, "الورقة 1 من 12 عند اللاعب الذي على يمينك"},
        {nav_key::up, 45, nullptr, "الورقة 2 من 12 عند اللاعب الذي على يمينك"},  // up b's column
        {nav_key::down, 6, nullptr, "الورقة 1 من 12 عند اللاعب الذي على يمينك"},
        {nav_key::down, 14, nullptr, "4 ديناري"},  // and down, back to the user's row
        {nav_key::next_group, 6, nullptr, "الورقة 1 من 12 عند اللاعب الذي على يمينك"},
        {nav_key::next_group, 0, game_scene_names::pass_control, "تمرير"},
        {nav_key::up, 0, game_scene_names::hint_control, "تلميح"},
        {nav_key::up, 0, game_scene_names::pause_control, "إيقاف مؤقت"},
        {nav_key::previous_group, 6, nullptr, "الورقة 1 من 12 عند اللاعب الذي على يمينك"},
    };
    for (const auto& s : steps) {
        key(s.k);
        EXPECT_EQ(focused(), s.card ? name_of(s.card) : std::string(s.control)) << s.words;
        EXPECT_EQ(last_said(), s.words);
    }
    const focus_item* on = router.focus().focused_item();
    ASSERT_TRUE(on);
    EXPECT_EQ(on->group, focus_group::draw);
}

TEST_F(keys_at_the_table, enter_plays_through_the_rules_a_finger_meets_and_is_refused_where_a_tap_is) {
    key(nav_key::right);  // show the focus: on 4d
    key(nav_key::activate);
    EXPECT_EQ(card_state::card_owner[13], "pair_a") << "Enter selected the 4d";
    deliver(60);
    EXPECT_EQ(focused(), name_of(14)) << "the focus went with the card to its spot";
    ASSERT_TRUE(keys_to(name_of(15)));
    key(nav_key::activate);
    EXPECT_EQ(card_state::card_owner[14], "pair_b") << "Enter paired the 4h with it";
    deliver(200);
    EXPECT_EQ(card_state::card_owner[13], "destroy");
    EXPECT_FALSE(focused().empty()) << "a neighbour took the focus from the discarded pair";

    // The draw: the first card of seat b's row comes into the user's row, and the focus with it.
    key(nav_key::next_group);
    ASSERT_EQ(focused(), name_of(6));
    key(nav_key::activate);
    EXPECT_EQ(card_state::card_owner[5], "a");
    deliver(60);
    // A second draw in the turn is refused with the wrong-click cue and the rules' own log line.
    key(nav_key::next_group);
    const std::string second = focused();
    ASSERT_EQ(router.focus().focused_item()->group, focus_group::draw);
    platform.log().clear();
    forget_sounds();
    key(nav_key::activate);
    deliver();
    int n = 0;
    for (int m = 1; m <= 49; ++m)
        if (name_of(m) == second) n = m;
    EXPECT_EQ(card_state::card_owner[n - 1], "b");
    EXPECT_TRUE(platform.log().contains("not my card owner is :b\n card is " + std::to_string(n - 1)));
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
}

TEST_F(keys_at_the_table, a_pause_keeps_the_tables_focus_and_each_panel_gets_back_its_own) {
    key(nav_key::right);
    key(nav_key::left);
    ASSERT_EQ(focused(), name_of(46));
    window->inject_key_back();  // Escape pauses, as before
    deliver();
    ASSERT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self());
    EXPECT_EQ(focused(), game_scene_names::continue_game);
    ASSERT_GE(said.said().size(), 2u);
    EXPECT_EQ(said.said()[said.said().size() - 2].sentence, "اللعبة متوقفة مؤقتًا") << "the panel's title first";
    EXPECT_EQ(last_said(), "متابعة");

    key(nav_key::down);
    ASSERT_EQ(focused(), game_scene_names::options);
    key(nav_key::activate);
    EXPECT_EQ(focused(), game_scene_names::music_toggle) << "the options panel starts on its first toggle";
    key(nav_key::activate);
    EXPECT_FALSE(platform.current().find(game_scene_names::music_toggle)->get_component<toggle>()->isOn());
    EXPECT_EQ(last_said(), "الموسيقى، غير مفعّل") << "the toggle says its new state";
    window->inject_key_back();  // back to the pause panel, on the control that opened the options
    deliver();
    EXPECT_EQ(focused(), game_scene_names::options);
    key(nav_key::up);
    key(nav_key::activate);  // continue
    deliver();
    EXPECT_FALSE(platform.current().find(game_scene_names::pause_panel)->active_self());
    EXPECT_EQ(focused(), name_of(46)) << "the table's focus came back after the pause";

    // A press of the mouse puts the ring away; the next key brings it back where it was.
    window->inject_click({5, 5}, true);
    window->inject_click({5, 5}, false);
    deliver();
    EXPECT_FALSE(router.focus().visible());
    key(nav_key::left);
    EXPECT_TRUE(router.focus().visible());
    EXPECT_EQ(focused(), name_of(46));
}

TEST_F(keys_at_the_table, with_a_card_selected_the_arrows_walk_the_row_slot_by_slot_through_its_slot) {
    // Row a by slot (see dealt_game), slot 1 at the right end: 4d qd 5d 4h 5h grumkin 3d 3s 10h 3c 1c 8d.
    const std::vector<int> by_slot = {14, 46, 18, 15, 19, 49, 10, 12, 39, 9, 1, 30};
    ASSERT_TRUE(keys_to(name_of(10)));  // 3d, slot 7
    key(nav_key::activate);
    deliver(60);
    ASSERT_EQ(card_state::card_owner[9], "pair_a");
    std::vector<std::string> walked, expected;
    for (int i = 0; i < 6; ++i) {
        key(nav_key::right);
        walked.push_back(focused());
    }
    for (int slot = 6; slot >= 1; --slot) expected.push_back(name_of(by_slot[slot - 1]));
    // And back to the row's other end, through the selected card where its slot is.
    for (int i = 0; i < 11; ++i) {
        key(nav_key::left);
        walked.push_back(focused());
    }
    for (int slot = 2; slot <= 12; ++slot) expected.push_back(name_of(by_slot[slot - 1]));
    EXPECT_EQ(walked, expected);
    for (int i = 0; i < 5; ++i) key(nav_key::right);
    EXPECT_EQ(focused(), name_of(10));
    EXPECT_EQ(last_said(), "3 ديناري، مختارة");
    // The bot's way by keys finds a card on either side of the selection.
    ASSERT_TRUE(keys_to(name_of(49)));
    ASSERT_TRUE(keys_to(name_of(12)));
    ASSERT_TRUE(keys_to(name_of(30)));
}

TEST_F(keys_at_the_table, the_card_under_the_ring_is_said_again_where_a_row_laid_again_puts_it) {
    table_announcer announcer;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            platform.step();
            announcer.observe(&platform.current());
            router.focus().update(&platform.current(), screen);
        }
    };
    frames(1);
    ASSERT_TRUE(keys_to(name_of(18)));  // 5d, slot 3
    // The pair 4d (slot 1) and 4h (slot 4) goes by taps; the ring stays on 5d.
    platform.tap(name_of(14));
    frames(30);
    platform.tap(name_of(15));
    frames(1);
    said.clear();
    frames(200);
    ASSERT_EQ(card_state::card_owner[13], "destroy");
    ASSERT_NE(card_state::card_location[17], 3) << "5d laid again in another slot";
    const std::vector<std::string> expected = {"تخلّصت من زوج 4", "5 ديناري"};
    std::vector<std::string> got;
    for (const auto& e : said.said()) got.push_back(e.sentence);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(focused(), name_of(18));
}

}  // namespace
}  // namespace grumkin
