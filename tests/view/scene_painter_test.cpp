/*
 * Draws a dealt table through `scene_painter` into an offscreen window, reads the pixels back and
 * judges them by colour at points projected from the table. A typical test takes a picture,
 * changes the scene, steps the platform where the change is taken up by a frame's update, draws
 * again and compares the two. Other tests leave the pixels aside and watch the painter's counts of
 * pictures made, or the signature that tells whether a new picture is needed. The last one checks
 * the line breaks of a label against widths drawn by the real font.
 */
#include <cmath>
#include <memory>
#include <string>

#include "platform/camera.h"
#include "platform/picking.h"
#include "tests/support/offscreen_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/toggle.h"
#include "platform/ui/utf8.h"
#include "scenes/menu_scene.h"
#include "tests/support/game_fixture.h"
#include "text/arabic_text.h"
#include "scenes/table_marks.h"
#include "view/painter_detail.h"
#include "view/scene_painter.h"

namespace grumkin {
namespace {

/// The dealt table drawn by SDL's software renderer in its offscreen window, with the real fonts.
class painted_table : public testing::dealt_game, protected offscreen_painting {
protected:
    // The window and fonts open before the deal. If they fail to, the assertion leaves SetUp at
    // once, and GoogleTest skips the test's body but still runs TearDown.
    void SetUp() override {
        const std::string error = open_painting();
        ASSERT_TRUE(error.empty()) << error;
        dealt_game::SetUp();
    }
    // Undoes SetUp in reverse: the engine is reset while the window and fonts are still open.
    void TearDown() override {
        platform.eng().reset();
        close_painting();
    }
    pixmap draw() {
        painter->draw(&platform.current(), screen);
        return window->read_pixels();
    }
    // Projects a point of the table to the screen and cuts the result down to a whole pixel, so
    // 412.7 reads column 412. The scene needs a main camera, and the point must project inside the
    // picture.
    color at(const pixmap& p, vec3 world) {
        const vec2 q = camera::main(platform.current())->project(world, screen)->point;
        return p.at(static_cast<int>(q.x), static_cast<int>(q.y));
    }
    // Takes the same scene and `screen` as `draw()`, so two signatures differ only through what
    // changed in between.
    std::uint64_t signature() { return painter->picture_signature(&platform.current(), screen); }
};

// The limit for blue is lower, so slightly warm paper such as (235, 232, 222) still counts as
// white.
bool near_white(color c) { return c.r > 230 && c.g > 230 && c.b > 220; }
// Blue must beat red by more than 40 but green by any amount: (40, 60, 100) passes, (90, 60, 120)
// does not. The sums are made in int, so a bright channel plus the margin cannot wrap round.
bool bluish(color c) { return c.b > c.r + 40 && c.b > c.g; }
bool greenish(color c) { return c.g > c.r + 30 && c.g > c.b + 20; }

TEST_F(painted_table, row_a_shows_faces_the_other_rows_backs_on_the_felt) {
    const pixmap p = draw();
    // Just below a card's middle lies paper on a face (the pips are above and at the centre).
    const auto paper_of = [&](int n) {
        const vec3 c = card(n).position();
        return at(p, {c.x, c.y + 0.38f, c.z});
    };
    // These four cards lie in the user's row in this deal; another deal order would need other
    // numbers here and for the backs below.
    for (int n : {14, 46, 18, 30}) EXPECT_TRUE(near_white(paper_of(n))) << "face of card " << n;
    // The last card of each stack lies on top of it.
    for (int n : {5, 33, 35}) {
        const color c = at(p, card(n).position());
        // The channels are cast to int because a byte would be streamed as a character, not as a
        // number.
        EXPECT_TRUE(bluish(c)) << "back of card " << n << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
    EXPECT_TRUE(greenish(at(p, {0.0f, -2.6f, 10.0f}))) << "felt between the rows";
}

TEST_F(painted_table, the_rows_marked_for_the_turn_glow_on_the_felt_and_a_mark_goes_with_its_reason) {
    const table_marks* marks = painter_detail::marks_of(platform.current());
    ASSERT_TRUE(marks);
    const camera& cam = *camera::main(platform.current());
    // Just outside each row's cards, where only the felt and a mark can lie.
    const auto beside = [&](const pixmap& p, int seat) {
        // A band at x 200, y 500 and 120 high is sampled at (197, 560): three pixels left of it,
        // halfway down.
        const rect band = *table_marks::row_band(cam, seat, screen);
        return p.at(static_cast<int>(band.x - 3.0f), static_cast<int>(band.y + band.h * 0.5f));
    };
    // The marks are brought up to date by a frame, so a step comes before they are asked about,
    // here and again after the turn ends.
    platform.step();
    ASSERT_EQ(marks->seat_on_turn(), 0);
    ASSERT_TRUE(marks->draw_due()) << "the user's row and seat b's, to draw from";
    const pixmap both = draw();
    card_state::stop_playing = true;  // the user's turn is over: nothing more to draw
    platform.step();
    ASSERT_FALSE(marks->draw_due());
    const pixmap one = draw();
    // Both colours come from the same pixel of two pictures, so the lost mark accounts for the
    // difference, not the shading of the felt.
    const color b_lit = beside(both, 1), b_plain = beside(one, 1);
    EXPECT_GT(b_lit.b, b_plain.b + 20) << "seat b's blue light over the felt";
    EXPECT_TRUE(greenish(b_plain)) << "and the felt alone once it has gone";
    // Seat 2 has no mark in this position and serves as the unlit reference.
    EXPECT_GT(beside(both, 0).r, beside(both, 2).r + 20) << "the user's row glows, across is plain";
    EXPECT_EQ(beside(one, 0), beside(both, 0)) << "and keeps its glow";
}

TEST_F(painted_table, a_panel_dims_the_table_under_it_as_black_blended_over_it_would_and_the_dim_goes_with_it) {
    game_object* panel = platform.current().find(game_scene_names::offline_panel);
    ASSERT_TRUE(panel);
    // Taken before the panel opens: it is the reference both for the dimmed picture and for the
    // one after closing.
    const pixmap bright = draw();
    panel->set_active(true);
    platform.step();
    const pixmap dimmed = draw();
    const rect box = panel->get_component<rect_transform>()->screen_rect();
    // The pause control stays above every dim, so it is left out with the panel.
    game_object* pause = platform.current().find(game_scene_names::pause_control);
    ASSERT_TRUE(pause && raised_above_panels(*pause));
    const rect kept = pause->get_component<rect_transform>()->screen_rect();
    // Widens the box by 4 pixels on each side, so soft edges of the panel or the control are not
    // taken for dimmed table.
    const auto inside = [](const rect& r, int x, int y) {
        return x >= r.x - 4 && x < r.x + r.w + 4 && y >= r.y - 4 && y < r.y + r.h + 4;
    };
    // The felt, the cards of every row and their glow, outside the panel: each pixel as the
    // blended black (alpha 140) of a full-screen fill would leave it.
    int looked = 0;
    // Samples a sparse grid instead of each pixel. A 1280x720 picture would give 20 rows of 32
    // points, 640 before the boxes are left out.
    for (int y = 4; y < bright.height; y += 37)
        for (int x = 4; x < bright.width; x += 41) {
            if (inside(box, x, y) || inside(kept, x, y)) continue;
            const color b = bright.at(x, y), d = dimmed.at(x, y);
            // Black at alpha 140 leaves 115/255 of a channel, and the 127 rounds to the nearest
            // level: 200 gives (23000 + 127) / 255 = 90. The checks allow two levels either way
            // for the renderer's own rounding.
            const auto under_dim = [](std::uint8_t v) { return (v * (255 - 140) + 127) / 255; };
            EXPECT_NEAR(d.r, under_dim(b.r), 2) << x << "," << y;
            EXPECT_NEAR(d.g, under_dim(b.g), 2) << x << "," << y;
            EXPECT_NEAR(d.b, under_dim(b.b), 2) << x << "," << y;
            ++looked;
        }
    // Keeps the loop from passing on nothing, should the boxes left out ever cover most of the
    // screen.
    EXPECT_GT(looked, 300);
    panel->set_active(false);
    platform.step();
    const pixmap again = draw();
    // No tolerance here: with the panel closed the same pixels must come back exactly.
    for (int y = 4; y < bright.height; y += 37)
        for (int x = 4; x < bright.width; x += 41) ASSERT_EQ(again.at(x, y), bright.at(x, y)) << x << "," << y;
}

TEST_F(painted_table, pictures_are_made_once_and_a_label_again_only_when_its_text_changes) {
    draw();
    const int cards = painter->card_pictures_made();
    const int labels = painter->label_pictures_made();
    EXPECT_GT(cards, 0);
    EXPECT_GT(labels, 0);
    // Frames pass but nothing on the waiting table changes, so the second draw must find its
    // pictures ready.
    platform.step(3);
    draw();
    EXPECT_EQ(painter->card_pictures_made(), cards);
    EXPECT_EQ(painter->label_pictures_made(), labels);

    // The new text must differ from what the label shows, or no picture would be made and the
    // count would stay.
    platform.current().find(results_names::scores[1])->get_component<label>()->set_text("Loses 7");
    draw();
    // Exactly one more: the other labels keep their pictures. The draw after it shows that the new
    // one is kept too.
    EXPECT_EQ(painter->label_pictures_made(), labels + 1);
    draw();
    EXPECT_EQ(painter->label_pictures_made(), labels + 1);
}

TEST_F(painted_table, a_new_face_look_redraws_the_faces_and_keeps_the_back) {
    draw();
    const int cards = painter->card_pictures_made();
    const std::uint64_t plain = signature();
    face_setting::look = {true, false};
    EXPECT_NE(signature(), plain) << "the window draws again";
    draw();
    const int after = painter->card_pictures_made();
    // Only a rise is asked for, as the number of new pictures depends on how many faces are
    // showing.
    EXPECT_GT(after, cards) << "the shown faces are made again in four colours";
    draw();
    EXPECT_EQ(painter->card_pictures_made(), after) << "and kept";
    // The look is shared by the whole program and this fixture's TearDown leaves it alone, so it
    // is put back here for the tests that follow. It also shows that the signature returns to its
    // first value.
    face_setting::look = {};
    EXPECT_EQ(signature(), plain);
}

TEST_F(painted_table, the_picture_signature_changes_exactly_when_the_picture_would) {
    const std::uint64_t still = signature();
    platform.step(5);
    EXPECT_EQ(signature(), still) << "a waiting table";

    // Each change a player would see, undone after.
    struct change_case {
        const char* what;
        // `make` applies the change and `undo` must restore the scene fully, since each later case
        // is compared with the same `still`.
        std::function<void()> make, undo;
    };
    game_object& c = card(14);
    const vec3 home = c.position();
    auto* pass = platform.current().find(game_scene_names::pass_control)->get_component<control>();
    auto* score = platform.current().find(results_names::scores[0])->get_component<label>();
    const std::string score_text = score->text();
    const change_case cases[] = {
        {"a card moves", [&] { c.set_position(home + vec3{0.1f, 0, 0}); }, [&] { c.set_position(home); }},
        // The turn marks and a card's turn are read from the table in the frame's update.
        {"the player's turn ends", [&] { card_state::stop_playing = true; platform.step(1); },
         [&] { card_state::stop_playing = false; platform.step(1); }},
        {"a card turns over", [&] { c.rotate_z(180); platform.step(1); }, [&] { c.rotate_z(180); platform.step(40); }},
        {"a control is pressed", [&] { pass->set_pressed(true); }, [&] { pass->set_pressed(false); }},
        {"a label's text", [&] { score->set_text("Loses 9"); }, [&] { score->set_text(score_text); }},
        {"a panel opens", [&] { platform.current().find(game_scene_names::pause_panel)->set_active(true); },
         [&] { platform.current().find(game_scene_names::pause_panel)->set_active(false); }},
        {"the screen's size", [&] { set_screen_size(800, 480); },
         [&] { set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y)); }},
    };
    for (const auto& k : cases) {
        k.make();
        // `signature()` passes the fixture's `screen`, which `set_screen_size` does not alter, so
        // the new size is handed over directly.
        if (std::string(k.what) == "the screen's size")
            EXPECT_NE(painter->picture_signature(&platform.current(), {800, 480}), still) << k.what;
        else
            EXPECT_NE(signature(), still) << k.what;
        k.undo();
        // A signature that kept a trace of the change would fail here. The turning card gets 40
        // frames in its undo to come to rest first.
        EXPECT_EQ(signature(), still) << k.what << " undone";
    }
}

TEST_F(painted_table, arabic_lines_are_broken_at_the_fonts_real_widths) {
    // The how-to-play text in a narrow box: every laid-out line fits, as drawn by the font.
    game_object& o = platform.current().create_object("narrow");
    auto& r = o.add_component<rect_transform>(vec2{260, 400});
    (void)r;
    // Starts empty: the words reach the label through the `ArabicText` beside it, once the scene
    // has stepped.
    auto& l = o.add_component<label>(std::string(), 18);
    auto& a = o.add_component<ArabicText>();
    a.Text = std::string(arabic_ui_text(ui_text_id::how_to_play_text));
    platform.step();
    // Has the layout done now, so that `lines()` is filled before it is read.
    force_update_canvases();
    ASSERT_GT(l.lines().size(), 3u);
    for (std::size_t i = 0; i < l.lines().size(); ++i) {
        const std::size_t b = l.lines()[i].start_index;
        // A line runs up to the start of the next one, and the last to the end of the text: starts
        // 0, 42 and 90 make the first line bytes 0 to 41. The break or space at its end is trimmed
        // below, as it would add width that nobody sees.
        const std::size_t e = i + 1 < l.lines().size() ? l.lines()[i + 1].start_index : l.text().size();
        std::string line = l.text().substr(b, e - b);
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        const pixmap drawn = fonts->render_line(line, 18);
        EXPECT_LE(drawn.width, 260 + 4) << "line " << i;
        // The layout's own measure must also agree with the drawn width; lines could otherwise fit
        // merely because they were broken too early.
        EXPECT_NEAR(l.lines()[i].width, static_cast<float>(drawn.width), 6.0f) << "line " << i;
    }
}

}  // namespace
}  // namespace grumkin
