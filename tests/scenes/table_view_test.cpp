#include <cmath>
#include <functional>
#include <string>

#include "game/refusal.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/card_turn.h"
#include "scenes/refusal_hint.h"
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
    void SetUp() override {
        refusal::raised = refusal_kind::none;
        refusal_hint::touch_point.reset();
        set_screen_size(1280, 720);
        dealt_game::SetUp();
        forget_sounds();
    }
    game_object& hint_box() { return *platform.current().find(game_scene_names::hint_box); }
    bool hint_shown() { return hint_box().active_in_hierarchy(); }
    std::string hint_text() { return hint_box().get_component<ArabicText>()->Text; }
    table_marks& marks() { return *platform.current().find(game_scene_names::marks)->get_component<table_marks>(); }
};

TEST_F(table_view, each_refusal_shows_its_hint_and_keeps_its_log_line_and_cue) {
    struct refusal_case {
        const char* what;
        std::function<void()> act;
        ui_text_id hint;
        const char* log_line;  // nullptr: the refusal logs nothing
        bool wrong_click;
    };
    const refusal_case cases[] = {
        {"a pass before the turn's draw",
         [this] {
             card_state::pass_clicked = 1;
             press_pass();
         },
         ui_text_id::hint_draw_before_pass, "Wait other players", true},
        {"a second draw in one turn",
         [this] {
             touch(6);
             forget_sounds();
             touch(45);
         },
         ui_text_id::hint_drawn_this_turn, "not my card owner is :b\n card is 44", true},
        {"a draw with 13 cards",
         [this] {
             touch(6);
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
             touch(14);
             touch(46);
         },
         ui_text_id::hint_not_a_pair, "error on card click bool card_state.pairing_a_moved True old value 4 new value 12", true},
        {"a card of the seat across",
         [this] { touch(23); }, ui_text_id::hint_draw_from_right, "not my card owner is :c\n card is 22", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        recording_announcements said;
        EXPECT_FALSE(hint_shown());
        c.act();
        ASSERT_TRUE(hint_shown());
        EXPECT_EQ(hint_text(), std::string(arabic_ui_text(c.hint)));
        bool hint_said = false;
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
    refusal_hint::touch_point = vec2{900, 500};
    touch(23);
    ASSERT_TRUE(hint_shown());
    const rect at = hint_box().get_component<rect_transform>()->screen_rect();
    EXPECT_NEAR(at.center().x, 900.0f, 1.0f);
    EXPECT_LT(at.y + at.h, 500.0f) << "above the finger";
    EXPECT_GT(at.y + at.h, 400.0f) << "but near it";

    platform.step(60);  // one second of real time
    EXPECT_TRUE(hint_shown());
    touch(14);
    touch(46);
    EXPECT_EQ(hint_text(), std::string(arabic_ui_text(ui_text_id::hint_not_a_pair))) << "one hint at a time";
    platform.step(100);
    EXPECT_TRUE(hint_shown()) << "the new hint has its own two seconds";
    platform.step(30);
    EXPECT_FALSE(hint_shown());
}

TEST_F(table_view, the_turn_mark_follows_the_turn) {
    EXPECT_EQ(marks().seat_on_turn(), 0);
    EXPECT_TRUE(marks().draw_due()) << "seat b's row is marked to draw from";
    const auto lit = [&](int seat) {
        return platform.current().find(results_names::scores[seat])->get_component<image>()->fill().r > 200;
    };
    EXPECT_TRUE(lit(0));
    EXPECT_FALSE(lit(1) || lit(2) || lit(3));

    touch(6);
    EXPECT_FALSE(marks().draw_due()) << "drawn";
    EXPECT_EQ(marks().seat_on_turn(), 0);
    settle();
    const double pass = platform.eng().time();
    press_pass();
    ASSERT_TRUE(card_state::stop_playing);
    EXPECT_EQ(marks().seat_on_turn(), 3) << "d plays after the user";
    EXPECT_TRUE(lit(3));
    EXPECT_FALSE(lit(0));
    // The seats on turn in order, each from the moment it acts, until the user's turn comes back.
    for (const int seat : {2, 1, 0}) {
        ASSERT_TRUE(step_until([&] { return marks().seat_on_turn() == seat; }, 40.0)) << seat;
        EXPECT_TRUE(lit(seat));
        const double at = elapsed(pass);
        if (seat == 2) {
            EXPECT_GE(at, 8.0);
        }
        if (seat == 1) {
            EXPECT_GE(at, 16.0);
        }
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
    EXPECT_EQ(marks().seat_on_turn(), 0) << "in the frame the turn came back";
    platform.tap(game_scene_names::pause_control);
    platform.step();
    ASSERT_TRUE(card_state::stop_playing) << "paused";
    platform.step(10);
    EXPECT_EQ(marks().seat_on_turn(), 0);
    platform.tap(game_scene_names::continue_game);
    platform.step(2);
    EXPECT_EQ(marks().seat_on_turn(), 0);
    EXPECT_FALSE(card_state::stop_playing);
}

TEST_F(table_view, an_empty_row_is_shown_as_out) {
    lay_out({{"a", {14, 15}}, {"c", {49, 7}}, {"d", {1}}});
    platform.step();
    for (int seat = 0; seat < 4; ++seat) {
        const bool out = seat == 1;
        EXPECT_EQ(marks().seat_out(seat), out) << seat;
        EXPECT_EQ(platform.current().find(game_scene_names::out_tags[seat])->active_in_hierarchy(), out) << seat;
    }
    EXPECT_FALSE(marks().draw_due()) << "nothing to draw from an empty row";
}

TEST_F(table_view, a_turning_card_shows_its_face_from_the_midpoint_of_its_turn) {
    card_turn& turn = *card(6).get_component<card_turn>();
    EXPECT_FALSE(turn.face_shown());
    touch(6);  // the user's draw turns the card face up at once, as the rules have it
    EXPECT_TRUE(card_turn::face_up(card(6).rotation_z()));
    ASSERT_TRUE(turn.turning());
    float last_share = 1.0f;
    bool face_seen = false;
    int frames = 0;
    while (turn.turning() && frames < 120) {
        const float p = turn.progress(), share = turn.width_share();
        EXPECT_EQ(turn.face_shown(), p >= 0.5f) << p;
        if (p < 0.5f) {
            EXPECT_LE(share, last_share + 1e-4f) << "narrowing to its edge";
        }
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
    card_state::card_owner[5] = "destroy";  // room in row "a" for one more draw
    card_state::can_borrow_one = true;
    touch(45);
    ASSERT_EQ(card_state::card_owner[44], "a");
    // Within the frame of the draw the turn is over: the face shows at once.
    const card_turn& quick = *card(45).get_component<card_turn>();
    EXPECT_TRUE(card_turn::face_up(card(45).rotation_z()));
    EXPECT_FALSE(quick.turning());
    EXPECT_TRUE(quick.face_shown());
    card_mover::reduced_motion = false;
}

}  // namespace
}  // namespace grumkin
