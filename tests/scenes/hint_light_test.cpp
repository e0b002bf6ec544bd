/*
 * Checks that the hint control names and lights the next allowed step without changing the table.
 * Each case lays out rows by hand, brings the table into a state, presses the control, and reads
 * the result from the light, the box, the announcements and the lit areas. The remaining tests
 * cover how long a light lasts and what removes it. The rules' state is static in card_state, so
 * the order of resetting, laying out and touching matters.
 */
#include <array>
#include <functional>

#include "platform/announce.h"
#include "platform/ui/screen.h"
#include "scenes/hint_light.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

using rows = std::vector<std::pair<std::string, std::vector<int>>>;

// Card n has value (n - 1) / 4 + 1; card 49 is the grumkin. One card of each value and the grumkin:
// 13 cards without a pair.
const std::vector<int> thirteen_apart = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49};

class hint : public testing::dealt_game {
protected:
    recording_announcements said;

    // Looked up on each call, so no pointer is kept across a scene change. The object must exist,
    // as the result is used unchecked.
    hint_light& light() { return *platform.current().find(game_scene_names::hint_light_name)->get_component<hint_light>(); }
    bool box_shown() { return platform.current().shown(game_scene_names::hint_light_box); }
    /// A press of the hint control, through the touch path as a finger's.
    void press_hint() {
        platform.tap(game_scene_names::hint_control);
        platform.step();
    }
};

TEST_F(hint, it_lights_the_next_step_the_rules_allow_and_says_it_touching_nothing) {
    struct hint_case {
        const char* what;
        rows table;
        // Runs after the lay-out because a touch needs its card in place and the flags must hold
        // when the hint is asked for.
        std::function<void()> then;  // touches and flags after the lay-out
        hint_step step;
        // Card numbers, with 0 for an unused place. Cards 9 and 10 are a pair because (9 - 1) / 4
        // + 1 and (10 - 1) / 4 + 1 are both 3. With card 1 selected and card 2 in the row, the
        // partner is {2, 0}. Steps that concern no single card of the user, such as a draw or a
        // pass, have {0, 0}.
        std::array<int, 2> cards;
    } cases[] = {
        {"a card selected, its partner in the row", {{"a", {1, 2, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [this] { touch(1); }, hint_step::partner, {2, 0}},
        {"a card selected with no partner in the row", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [this] { touch(5); }, hint_step::put_back, {5, 0}},
        {"a pair waiting in the row", {{"a", {1, 9, 5, 10}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [] {}, hint_step::pair, {9, 10}},
        {"no pair, the draw still allowed", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [] {}, hint_step::draw, {0, 0}},
        {"the draw taken", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [this] { touch(37); settle(40); }, hint_step::pass, {0, 0}},
        {"the draw spent, refused with 13 cards", {{"a", thirteen_apart}, {"b", {38, 42}}, {"c", {26}}, {"d", {14, 2}}},
         [this] { card_state::pass_clicked = 1; touch(38); }, hint_step::pass, {0, 0}},
        {"13 cards in row a and no pair", {{"a", thirteen_apart}, {"b", {38, 42}}, {"c", {26}}, {"d", {14, 2}}},
         [] { card_state::pass_clicked = 1; }, hint_step::spend_draw, {0, 0}},
        {"13 cards in row a with a pair among them",
         {{"a", {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 2}}, {"b", {38, 49}}, {"c", {26}}, {"d", {14}}},
         [] { card_state::pass_clicked = 1; }, hint_step::pair, {1, 2}},
        {"seat b empty, no pair", {{"a", {1, 5, 9}}, {"c", {25, 2}}, {"d", {13, 49}}},
         [] { card_state::pass_clicked = 1; }, hint_step::pass, {0, 0}},
        {"the user's pair on the spots", {{"a", {1, 2, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [this] { touch(1); touch(2); }, hint_step::pair_waits, {0, 0}},
        {"the computer seats playing", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [] { card_state::stop_playing = true; }, hint_step::seats_play, {0, 0}},
        {"the deal still landing", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [this] { start_game(); }, hint_step::dealing, {0, 0}},
        {"after the end", {{"a", {1, 5, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}},
         [] { card_state::game_ended = true; }, hint_step::ended, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        card_state::reset_card_table();
        lay_out(c.table);
        c.then();
        settle(5);
        // The touches of the set-up may have spoken or sounded, so both records are emptied before
        // the press that is being measured.
        said.clear();
        forget_sounds();
        // Taken after the set-up, so a difference can come only from the hint.
        const table_record before = card_state::table;
        const auto counted = card_state::pairing_count_process_1_24;
        press_hint();
        // Stops the test here if nothing is lit, because the following lines read the optional's
        // value.
        ASSERT_TRUE(light().lit().has_value());
        EXPECT_EQ(light().lit()->step, c.step);
        EXPECT_EQ(light().lit()->cards[0], c.cards[0]);
        EXPECT_EQ(light().lit()->cards[1], c.cards[1]);
        EXPECT_TRUE(card_state::table == before) << "the hint changed the table";
        EXPECT_EQ(card_state::pairing_count_process_1_24, counted);
        EXPECT_TRUE(box_shown());
        ASSERT_EQ(said.said().size(), 1u);
        EXPECT_EQ(said.said()[0].sentence, arabic_ui_text(hint_light::text_of(c.step)));
        // What is lit: a card or two, seat b's row, the pass control, or nothing for a stop.
        const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
        // A whole row counts as one area: a draw lights row b once, however many cards lie in it,
        // while a pair lights its two cards separately.
        const std::size_t areas = light().lit_areas(screen).size();
        switch (c.step) {
            case hint_step::pair: EXPECT_EQ(areas, 2u); break;
            case hint_step::partner:
            case hint_step::put_back:
            case hint_step::draw:
            case hint_step::spend_draw:
            case hint_step::pass: EXPECT_EQ(areas, 1u); break;
            default: EXPECT_EQ(areas, 0u); break;
        }
        // Asked again, it says it again: the player asked.
        press_hint();
        // The record was emptied before the first press, so two entries mean one sentence for each
        // press.
        EXPECT_EQ(said.said().size(), 2u);
        EXPECT_TRUE(card_state::table == before);
        // A stopped table shown as stopped: no wrong-click cue, no refusal, no log line.
        EXPECT_FALSE(heard(results_names::wrongclick_clip));
        // These flags are static and outlive the case that set them, so they are put back before
        // the next table is laid out and touched.
        card_state::stop_playing = card_state::cards_being_dealt = card_state::game_ended = false;
    }
}

// A light asked for during the pause stays on, unlike one already lit when the pause begins, which
// goes out at once.
TEST_F(hint, while_paused_it_says_the_game_is_paused) {
    lay_out({{"a", {1, 9, 5, 10}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}});
    platform.tap(game_scene_names::pause_control);
    platform.step();
    ASSERT_EQ(platform.eng().time_scale(), 0.0f);
    // The pause panel covers the control; a key or a finger cannot reach it, the rules' answer stands.
    const table_record before = card_state::table;
    light().show();
    EXPECT_EQ(light().lit()->step, hint_step::paused);
    platform.step(10);
    EXPECT_TRUE(light().lit().has_value()) << "shown while paused, it stays its time";
    EXPECT_TRUE(card_state::table == before);
}

TEST_F(hint, the_light_goes_on_the_next_touch_or_after_a_few_seconds) {
    lay_out({{"a", {1, 9, 5, 10}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}});
    press_hint();
    ASSERT_EQ(light().lit()->step, hint_step::pair);
    // The hint lit 9 and 10. Touching 9 selects it, so the next hint is for its partner, and 10
    // moves to the first place in cards.
    touch(9);
    EXPECT_FALSE(light().lit().has_value()) << "the touch selected a card";
    EXPECT_FALSE(box_shown());
    press_hint();
    EXPECT_EQ(light().lit()->step, hint_step::partner);
    EXPECT_EQ(light().lit()->cards[0], 10);
    // Card 37 lies in row b and cannot be drawn while 9 is selected.
    touch(37);  // refused: the rules' refusal takes the light too
    EXPECT_FALSE(light().lit().has_value());
    press_hint();
    ASSERT_TRUE(light().lit().has_value());
    // The light is checked two frames before its time at 60 frames a second, then three frames
    // later, one past it. press_hint has already run a frame of its own, so the real margins are
    // one frame before and two after.
    platform.step(static_cast<int>(hint_light::shown_seconds * 60) - 2);
    EXPECT_TRUE(light().lit().has_value());
    platform.step(3);
    EXPECT_FALSE(light().lit().has_value());
    EXPECT_FALSE(box_shown());
    // A pause takes it at once.
    press_hint();
    platform.tap(game_scene_names::pause_control);
    platform.step();
    EXPECT_FALSE(light().lit().has_value());
}

}  // namespace
}  // namespace grumkin
