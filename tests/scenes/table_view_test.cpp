/*
 * Plays a dealt table through touches, passes and pauses, and checks what the player is shown and
 * told: the refusal hints, the turn and draw marks, the tags on rows, the note in the pause panel
 * and the turning of a card. Actions go in through the fixture's helpers or as values written into
 * card_state, and results are read from scene objects, the log, the announcements and the sounds
 * heard. The rules' state is static, so the fixtures rebuild the table, and sounds and log lines
 * from earlier steps are dropped before a check that depends on them. Cards are numbered from 1,
 * while card_owner and the logged card numbers count from 0.
 */
#include <cmath>
#include <functional>
#include <string>

#include "game/refusal.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/camera.h"
#include "scenes/card_turn.h"
#include "scenes/game_scene_ui.h"
#include "scenes/ui_builder.h"
#include "scenes/refusal_hint.h"
#include "game/table_events.h"
#include "scenes/table_marks.h"
#include "platform/announce.h"
#include "tests/support/game_fixture.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

// Deal order 2 (see dealt_game): row "a" holds 14 (4d) and 46 (qd); row "b" starts with 6 and 45;
// row "c" with 23.
class table_view : public testing::dealt_game {
protected:
    // Old table events go and the screen size is set before the base class builds the table.
    // Sounds are forgotten last, so that those of the deal do not count as heard in a test.
    void SetUp() override {
        table_events::clear();
        set_screen_size(1280, 720);
        dealt_game::SetUp();
        forget_sounds();
    }
    // Looked up on each call, because a test may tear the scene down and build another. The object
    // has to exist, as the result is dereferenced at once.
    game_object& hint_box() { return *platform.current().find(game_scene_names::hint_box); }
    bool hint_shown() { return hint_box().active_in_hierarchy(); }
    std::string hint_text() { return hint_box().get_component<ArabicText>()->Text; }
    table_marks& marks() { return *platform.current().find(game_scene_names::marks)->get_component<table_marks>(); }
};

// Runs the refusals as a table of cases. Several share the log line "Wait other players", so it is
// the hint that tells them apart.
TEST_F(table_view, each_refusal_shows_its_hint_and_keeps_its_log_line_and_cue) {
    struct refusal_case {
        const char* what;
        std::function<void()> act;
        ui_text_id hint;
        const char* log_line;  // nullptr: the refusal logs nothing
        // Compared for equality, so a case marked false also proves that the cue stays silent.
        bool wrong_click;
    };
    const refusal_case cases[] = {
        {"a pass before the turn's draw",
         [this] {
             // Written by hand, which reaches the refusal without playing up to it; other cases
             // below do the same with their flags.
             card_state::pass_clicked = 1;
             press_pass();
         },
         ui_text_id::hint_draw_before_pass, "Wait other players", true},
        {"a second draw in one turn",
         [this] {
             // The first touch is the turn's permitted draw. Its sounds are dropped so that a cue
             // heard later can only come from the second touch.
             touch(6);
             forget_sounds();
             touch(45);
         },
         ui_text_id::hint_drawn_this_turn, "not my card owner is :b\n card is 44", true},
        {"a draw with 13 cards",
         [this] {
             touch(6);
             // Card 6 brings row "a" from 12 cards to 13. Allowing a draw again makes the full
             // hand the reason for the refusal, instead of the draw already made.
             card_state::can_borrow_one = true;
             touch(45);
         },
         ui_text_id::hint_pair_first, "pair your cards", false},
        {"a pass while the computer seats play",
         [this] {
             card_state::stop_playing = true;
             press_pass();
         },
         ui_text_id::hint_wait_for_seats, "Wait other players", true},
        {"a card touched while the computer seats play",
         [this] {
             card_state::stop_playing = true;
             touch(14);
         },
         ui_text_id::hint_wait_for_seats, nullptr, true},
        {"two cards of different values",
         [this] {
             // Card 14 is a four and card 46 a queen, hence the values 4 and 12 in the log line.
             touch(14);
             touch(46);
         },
         ui_text_id::hint_not_a_pair, "error on card click bool card_state.pairing_a_moved True old value 4 new value 12", true},
        {"a card of the seat across",
         [this] { touch(23); }, ui_text_id::hint_draw_from_right, "not my card owner is :c\n card is 22", true},
        {"a card touched while the cards are being dealt",
         [this] {
             card_state::cards_being_dealt = true;
             touch(14);
         },
         ui_text_id::hint_still_dealing, "the cards are still being dealt", true},
        {"a pass while the cards are being dealt",
         [this] {
             card_state::cards_being_dealt = true;
             press_pass();
         },
         ui_text_id::hint_still_dealing, "Wait other players", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest has already run SetUp once, so each case first takes that table down and then
        // builds its own. The last one is left for the framework's own TearDown.
        TearDown();
        SetUp();
        // Created after the new setup and gone at the end of the case, so it holds only what this
        // case announces.
        recording_announcements said;
        EXPECT_FALSE(hint_shown());
        c.act();
        // No frame is stepped after the action: the hint has to be up at once.
        ASSERT_TRUE(hint_shown());
        EXPECT_EQ(hint_text(), std::string(arabic_ui_text(c.hint)));
        bool hint_said = false;
        // Other sentences may be announced as well, so the hint need only be among them.
        for (const auto& e : said.said()) hint_said |= e.sentence == arabic_ui_text(c.hint);
        EXPECT_TRUE(hint_said) << "the hint is said as well as shown";
        if (c.log_line) {
            EXPECT_TRUE(platform.log().contains(c.log_line));
        } else {
            EXPECT_TRUE(platform.log().lines().empty());
        }
        EXPECT_EQ(heard(results_names::wrongclick_clip), c.wrong_click);
    }
}

TEST_F(table_view, a_hint_stays_about_two_seconds_near_the_touch_and_the_next_one_replaces_it) {
    // Stands in for the place a finger would have pressed, as touch() names a card and no
    // position.
    table_events::press_point = vec2{900, 500};
    touch(23);
    ASSERT_TRUE(hint_shown());
    const rect at = hint_box().get_component<rect_transform>()->screen_rect();
    EXPECT_EQ(at.h, refusal_hint::one_line_height) << "a short hint keeps a box of one line";
    EXPECT_NEAR(at.center().x, 900.0f, 1.0f);
    // Together with the next check this puts the box's lower edge between 400 and 500, so less
    // than 100 points above the press.
    EXPECT_LT(at.y + at.h, 500.0f) << "above the finger";
    EXPECT_GT(at.y + at.h, 400.0f) << "but near it";

    platform.step(60);  // one second of real time
    EXPECT_TRUE(hint_shown());
    touch(14);
    touch(46);
    EXPECT_EQ(hint_text(), std::string(arabic_ui_text(ui_text_id::hint_not_a_pair))) << "one hint at a time";
    // 160 frames, about 2.7 seconds, have passed since the first hint, but only 100, about 1.7
    // seconds, since the second. A timer left over from the first would have hidden the box by
    // now.
    platform.step(100);
    EXPECT_TRUE(hint_shown()) << "the new hint has its own two seconds";
    // Now 130 frames, a little under 2.2 seconds, after the second hint.
    platform.step(30);
    EXPECT_FALSE(hint_shown());
}

TEST_F(table_view, the_turn_mark_follows_the_turn) {
    EXPECT_EQ(marks().seat_on_turn(), 0);
    EXPECT_TRUE(marks().draw_due()) << "seat b's row is marked to draw from";
    // A seat's loss label counts as lit when the red of its background is above 200.
    const auto lit = [&](int seat) {
        return platform.current().find(results_names::scores[seat])->get_component<image>()->fill().r > 200;
    };
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1) || lit(2) || lit(3));

    touch(6);
    EXPECT_FALSE(marks().draw_due()) << "drawn";
    EXPECT_EQ(marks().seat_on_turn(), 0);
    settle();
    // Taken before the press, so the times below count from the pass itself.
    const double pass = platform.eng().time();
    press_pass();
    ASSERT_TRUE(card_state::stop_playing);
    // Play runs from the user to seat 3, then 2, then 1, and back to 0.
    EXPECT_EQ(marks().seat_on_turn(), 3) << "d plays after the user";
    EXPECT_TRUE(lit(3));
    EXPECT_FALSE(lit(0));
    // The seats on turn in order, each from the moment it acts, until the user's turn comes back.
    for (const int seat : {2, 1, 0}) {
        ASSERT_TRUE(step_until([&] { return marks().seat_on_turn() == seat; }, 40.0)) << seat;
        EXPECT_TRUE(lit(seat));
        // The lower bounds of 8, 16 and 22 catch a mark that runs ahead of the seats' play; the
        // limit of 40 on each wait catches one that never arrives.
        const double at = elapsed(pass);
        if (seat == 2) {
            EXPECT_GE(at, 8.0);
        }
        if (seat == 1) {
            EXPECT_GE(at, 16.0);
        }
        // When the turn comes back, three things must agree in the same frame: the mark, the
        // released stop_playing flag and the draw mark on seat b's row.
        if (seat == 0) {
            EXPECT_GE(at, 22.0);
            EXPECT_FALSE(card_state::stop_playing);
            EXPECT_TRUE(marks().draw_due());
        }
    }
}

TEST_F(table_view, the_mark_is_on_the_user_from_the_frame_the_turn_comes_back_and_stays_there_through_a_pause) {
    settle();
    press_pass();
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }, 40.0));
    // Read with no further step, so a mark that lags one frame behind the flag fails.
    EXPECT_EQ(marks().seat_on_turn(), 0) << "in the frame the turn came back";
    platform.tap(game_scene_names::pause_control);
    platform.step();
    // A pause raises the same flag as the computer seats' play, so the flag alone cannot tell the
    // mark whose turn it is.
    ASSERT_TRUE(card_state::stop_playing) << "paused";
    platform.step(10);
    EXPECT_EQ(marks().seat_on_turn(), 0);
    platform.tap(game_scene_names::continue_game);
    platform.step(2);
    EXPECT_EQ(marks().seat_on_turn(), 0);
    EXPECT_FALSE(card_state::stop_playing);
}

TEST_F(table_view, an_empty_row_is_tagged_no_cards_until_it_holds_cards_again) {
    const auto tag = [&](int seat) { return platform.current().find(game_scene_names::no_cards_tags[seat]); };
    // Seat "b" is left out of the layout, which is what empties its row.
    lay_out({{"a", {14, 15}}, {"c", {49, 7}}, {"d", {1}}});
    platform.step();
    // Visits the full rows too, so a tag shown on the wrong seat fails as well as one missing from
    // seat 1.
    for (int seat = 0; seat < 4; ++seat) {
        const bool empty = seat == 1;
        EXPECT_EQ(marks().seat_has_no_cards(seat), empty) << seat;
        EXPECT_EQ(tag(seat)->active_in_hierarchy(), empty) << seat;
    }
    EXPECT_EQ(tag(1)->get_component<ArabicText>()->Text, std::string(arabic_ui_text(ui_text_id::seat_no_cards)))
        << "no cards, not out of the game";
    EXPECT_FALSE(marks().draw_due()) << "nothing to draw from an empty row";

    // Seat "b" draws from "c" on its turn and is back in play: the tag goes.
    events(1).take_card_from_another_player("b", "c", 6);
    // Marks and tags are read a frame after the cards change hands.
    platform.step();
    EXPECT_FALSE(marks().seat_has_no_cards(1));
    EXPECT_FALSE(tag(1)->active_in_hierarchy());
}

/// Deal order 2 with the thirteenth card to "a": row "a" is 14 (4d), 46, 18, 15 (4h), 19, 49, 10,
/// 12, 39, 9, 1, 30 and card 33 in slot 13; seat "b" holds 6, 45, 2, 47, ...
class thirteen_cards : public table_view {
protected:
    // Goes past dealt_game to game_fixture, because this deal gives the user the thirteenth card.
    // Log and sounds are cleared once the cards have settled, since the tests compare the whole
    // log.
    void SetUp() override {
        table_events::clear();
        set_screen_size(1280, 720);
        game_fixture::SetUp();
        start_game_with(2, 1);
        finish_deal();
        settle();
        platform.log().clear();
        forget_sounds();
    }
    game_object& pair_first_tag() { return *platform.current().find(game_scene_names::pair_first_tag); }
    // The kind of refusal is kept by the hint object, while the visible text sits in the separate
    // hint box.
    refusal_kind hint_kind() { return platform.current().find(game_scene_names::hint)->get_component<refusal_hint>()->shown(); }
};

TEST_F(thirteen_cards, the_draw_row_says_pair_first_and_a_refused_draw_is_told_as_spent_not_as_drawn) {
    ASSERT_EQ(held_by("a"), 13);
    EXPECT_TRUE(marks().draw_due()) << "seat b's row keeps its mark";
    EXPECT_TRUE(marks().pair_first_due());
    ASSERT_TRUE(pair_first_tag().active_in_hierarchy());
    EXPECT_EQ(pair_first_tag().get_component<ArabicText>()->Text, std::string(arabic_ui_text(ui_text_id::draw_row_pair_first)));

    touch(6);  // refused, and the turn's draw is gone with it
    // Index 5 is card 6, which stays with seat "b" because the draw was refused.
    EXPECT_EQ(card_state::card_owner[5], "b");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"pair your cards"}));
    EXPECT_EQ(hint_kind(), refusal_kind::pair_first);
    EXPECT_EQ(hint_text(), std::string(arabic_ui_text(ui_text_id::hint_pair_first)));
    EXPECT_GT(hint_box().get_component<rect_transform>()->size_delta().y, refusal_hint::one_line_height)
        << "a hint of two lines gets a box of two lines";
    EXPECT_FALSE(marks().draw_due());
    EXPECT_FALSE(pair_first_tag().active_in_hierarchy()) << "nothing left to warn of";

    touch(14);
    touch(15);  // the pair of fours
    settle();
    // The pair takes two of the thirteen cards away.
    ASSERT_EQ(held_by("a"), 11);
    // Emptied so that the comparison below sees only the next refusal's line.
    platform.log().clear();
    forget_sounds();
    // With 11 cards the full hand is no longer a reason to refuse; what remains is that the
    // earlier refusal used up this turn's draw.
    touch(6);
    EXPECT_EQ(card_state::card_owner[5], "b");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"not my card owner is :b\n card is 5"}));
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    EXPECT_EQ(hint_kind(), refusal_kind::draw_spent);
    EXPECT_EQ(hint_text(), std::string(arabic_ui_text(ui_text_id::hint_draw_spent))) << "not \"you drew this turn\"";

    // The pass starts a fresh turn: a real draw, then a second touch on "b" is told as drawn.
    press_pass();
    ASSERT_TRUE(card_state::stop_playing) << "the spent draw does not hold up the pass";
    // The pass clears the flag, so a refusal in the next turn is not blamed on this one.
    EXPECT_FALSE(card_state::draw_spent_by_refusal);
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }, 40.0));
    settle();
    EXPECT_FALSE(marks().pair_first_due()) << "fewer than 13 cards now";
    EXPECT_FALSE(pair_first_tag().active_in_hierarchy());
    // Two cards are needed, one to draw and one to touch afterwards. They are looked up now
    // because the other seats' play may have changed the row.
    ASSERT_GE(row("b").size(), 2u);
    const int first = row("b").front();
    touch(first);
    ASSERT_EQ(card_state::card_owner[first - 1], "a");
    // The row is read again: its former first card now belongs to "a", so this touch meets a
    // different card.
    touch(row("b").front());
    EXPECT_EQ(hint_kind(), refusal_kind::drawn_this_turn);
    EXPECT_EQ(hint_text(), std::string(arabic_ui_text(ui_text_id::hint_drawn_this_turn)));
}

TEST_F(thirteen_cards, the_pair_first_tag_lies_beside_seat_bs_row_clear_of_rows_labels_and_controls) {
    struct size_case {
        int w, h;  // layout points: 844x390 shows as 1038x480
    };
    for (const auto& [w, h] : {size_case{1280, 720}, size_case{800, 480}, size_case{1038, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        set_screen_size(w, h);
        // The game is not reloaded for a new size; one frame is enough for the tag to move to its
        // new place.
        platform.step();
        ASSERT_TRUE(pair_first_tag().active_in_hierarchy());
        const rect tag = pair_first_tag().get_component<rect_transform>()->screen_rect();
        EXPECT_GE(tag.x, 0.0f);
        EXPECT_GE(tag.y, 0.0f);
        EXPECT_LE(tag.x + tag.w, static_cast<float>(w));
        EXPECT_LE(tag.y + tag.h, static_cast<float>(h));
        const auto overlaps = [](const rect& a, const rect& b) {
            return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        };
        const camera& cam = *camera::main(platform.current());
        const vec2 screen{static_cast<float>(w), static_cast<float>(h)};
        for (int seat = 0; seat < 4; ++seat) EXPECT_FALSE(overlaps(tag, *table_marks::row_band(cam, seat, screen))) << seat;
        const rect b = *table_marks::row_band(cam, 1, screen);
        // The tag lies to the left of the row, so its right edge is compared with the row's left
        // one: a tag ending at 890 beside a row starting at 900 is 10 away.
        EXPECT_LT(std::fabs((tag.x + tag.w) - b.x), 24.0f) << "right beside seat b's row";
        for (const char* o : {results_names::scores[0], results_names::scores[1], results_names::scores[2], results_names::scores[3],
                              game_scene_names::pass_control, game_scene_names::pause_control})
            EXPECT_FALSE(overlaps(tag, platform.current().find(o)->get_component<rect_transform>()->screen_rect())) << o;
    }
}

TEST_F(table_view, the_pause_panel_says_under_its_exit_that_leaving_clears_the_run) {
    struct size_case {
        int w, h;
    };
    for (const auto& [w, h] : {size_case{1280, 720}, size_case{800, 480}, size_case{1038, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        set_screen_size(w, h);
        platform.tap(game_scene_names::pause_control);
        platform.step(2);
        const game_object* note = platform.current().find(game_scene_names::exit_note);
        ASSERT_TRUE(note);
        ASSERT_TRUE(note->active_in_hierarchy());
        EXPECT_EQ(note->get_component<ArabicText>()->Text, std::string(arabic_ui_text(ui_text_id::exit_clears_run)));
        const rect n = note->get_component<rect_transform>()->screen_rect();
        const rect exit = platform.current().find(game_scene_names::exit)->get_component<rect_transform>()->screen_rect();
        const rect panel = platform.current().find(game_scene_names::pause_panel)->get_component<rect_transform>()->screen_rect();
        // With the next check, the gap under the exit control is held between 0 and 10 layout
        // points.
        EXPECT_GE(n.y, exit.y + exit.h) << "under the exit control";
        EXPECT_LT(n.y - (exit.y + exit.h), 10.0f) << "right under it";
        EXPECT_GE(n.x, panel.x);
        EXPECT_LE(n.x + n.w, panel.x + panel.w);
        EXPECT_LE(n.y + n.h, panel.y + panel.h) << "inside the panel";
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.y + panel.h, static_cast<float>(h)) << "the panel with its note fits the screen";
        const label& l = *note->get_component<label>();
        EXPECT_GE(l.font_size(), ui_look::small_font) << "as large as the table's other small words";
        EXPECT_EQ(l.lines().size(), 1u) << "short: one line";
        // Closes the panel again, so that the next size starts from a running game and its tap on
        // pause opens the panel anew.
        platform.tap(game_scene_names::continue_game);
        platform.step(2);
    }
}

TEST_F(table_view, a_turning_card_shows_its_face_from_the_midpoint_of_its_turn) {
    card_turn& turn = *card(6).get_component<card_turn>();
    EXPECT_FALSE(turn.face_shown());
    touch(6);  // the user's draw turns the card face up at once, as the rules have it
    // The card's rotation already reads as face up while the drawn turn is still under way. The
    // rules go by the rotation, and card_turn decides what is seen meanwhile.
    EXPECT_TRUE(card_turn::face_up(card(6).rotation_z()));
    ASSERT_TRUE(turn.turning());
    // The card starts at full width, so the first frame has a valid width to be compared with.
    float last_share = 1.0f;
    bool face_seen = false;
    int frames = 0;
    // The cap of 120 frames ends the loop if a turn never finishes; the checks after it then
    // report the failure.
    while (turn.turning() && frames < 120) {
        const float p = turn.progress(), share = turn.width_share();
        EXPECT_EQ(turn.face_shown(), p >= 0.5f) << p;
        if (p < 0.5f) {
            // The small allowance accepts float noise between two frames of nearly equal width.
            EXPECT_LE(share, last_share + 1e-4f) << "narrowing to its edge";
        }
        // Entered once, in the first frame at or past the midpoint, when the card must still be
        // narrow. A swap of faces on a wide card would be visible.
        if (p >= 0.5f && !face_seen) {
            face_seen = true;
            EXPECT_LT(share, 0.2f) << "the face appears edge on";
        }
        last_share = share;
        platform.step();
        ++frames;
    }
    EXPECT_TRUE(face_seen);
    EXPECT_FALSE(turn.turning());
    EXPECT_TRUE(turn.face_shown());
    EXPECT_FLOAT_EQ(turn.width_share(), 1.0f);
    // 0.3 s of real time at 60 frames a second.
    EXPECT_NEAR(frames, 18, 2);

    // With reduced motion the next turn is over almost at once.
    card_mover::reduced_motion = true;
    // Row "a" reached 13 cards with the draw of card 6, and another draw would be refused. Taking
    // that card out of play brings it back to 12.
    card_state::card_owner[5] = "destroy";  // room in row "a" for one more draw
    // The turn's draw was used on card 6, so it has to be allowed again by hand.
    card_state::can_borrow_one = true;
    touch(45);
    ASSERT_EQ(card_state::card_owner[44], "a");
    // Within the frame of the draw the turn is over: the face shows at once.
    const card_turn& quick = *card(45).get_component<card_turn>();
    EXPECT_TRUE(card_turn::face_up(card(45).rotation_z()));
    // No frame has been stepped since the touch, so the turn must have ended within the draw
    // itself.
    EXPECT_FALSE(quick.turning());
    EXPECT_TRUE(quick.face_shown());
    // The setting is static, so it is put back for the tests that follow.
    card_mover::reduced_motion = false;
}

}  // namespace
}  // namespace grumkin
