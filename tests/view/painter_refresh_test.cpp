#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/camera.h"
#include "platform/ui/screen.h"
#include "scenes/table_marks.h"
#include "tests/support/game_fixture.h"
#include "tests/support/offscreen_window.h"
#include "view/painter_detail.h"
#include "view/scene_painter.h"

namespace grumkin {
namespace {

/// The dealt table drawn by SDL's software renderer in its offscreen window, with the real fonts.
/// What a painter that has drawn for a while shows is compared with what a fresh painter draws of
/// the same table: pictures it kept must not outlive what they were made from.
class painter_refresh : public testing::dealt_game, protected offscreen_painting {
protected:
    void SetUp() override {
        const std::string error = open_painting(1280, 720, true);
        ASSERT_TRUE(error.empty()) << error;
        dealt_game::SetUp();
    }
    void TearDown() override {
        platform.eng().reset();
        close_painting();
        face_setting::look = {};
    }
    /// Resizes the window as a player's drag would: SDL's window (the test's only one) and the layout.
    void resize(int w, int h) {
        SDL_Window* sdl = nullptr;
        for (Uint32 id = 1; id < 256 && !sdl; ++id) sdl = SDL_GetWindowFromID(id);
        ASSERT_TRUE(sdl);
        SDL_SetWindowSize(sdl, w, h);
        take_window_size();
        ASSERT_EQ(window->output_size().x, static_cast<float>(w));
        ASSERT_EQ(window->output_size().y, static_cast<float>(h));
    }
    pixmap draw(scene_painter& p) {
        p.draw(&platform.current(), screen);
        return window->read_pixels();
    }
    pixmap draw() { return draw(*painter); }
    pixmap fresh_draw() {
        scene_painter fresh(*window, *fonts);
        return draw(fresh);
    }
    /// The whole-pixel box a card covers on the screen at full width.
    rect box_of(int n) {
        const camera& cam = *camera::main(platform.current());
        const game_object& c = card(n);
        const vec2 l = cam.project(c.position() - vec3{c.collider_size().x * 0.5f, c.collider_size().y * 0.5f, 0}, screen)->point;
        const vec2 r = cam.project(c.position() + vec3{c.collider_size().x * 0.5f, c.collider_size().y * 0.5f, 0}, screen)->point;
        return {std::floor(std::min(l.x, r.x)) - 2, std::floor(std::min(l.y, r.y)) - 2, std::fabs(r.x - l.x) + 4,
                std::fabs(r.y - l.y) + 4};
    }
    /// Pixels of `a` and `b` that differ within `box` (the whole picture for none).
    static int differing(const pixmap& a, const pixmap& b, std::optional<rect> box = std::nullopt) {
        const rect r = box.value_or(rect{0, 0, static_cast<float>(a.width), static_cast<float>(a.height)});
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(a.height, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(a.width, static_cast<int>(r.x + r.w)); ++x)
                if (!(a.at(x, y) == b.at(x, y))) ++n;
        return n;
    }
};

TEST_F(painter_refresh, a_card_mid_turn_shows_the_face_look_asked_for_after_a_change) {
    const card_face_look looks[] = {{true, false}, {false, true}, {true, true}};
    for (const card_face_look look : looks) {
        SCOPED_TRACE(std::string(look.four_colour ? "four colours" : "") + (look.high_contrast ? " high contrast" : ""));
        face_setting::look = {};
        painter = std::make_unique<scene_painter>(*window, *fonts);
        // A card of row "a" turning over: its face narrowing towards its edge, held there (no frame
        // runs between the draws).
        const int n = row("a").front();
        card(n).rotate_z(180);
        platform.step(4);
        const painter_detail::card_look seen = painter_detail::look_of(card(n), n);
        ASSERT_TRUE(seen.face);
        ASSERT_GT(seen.width_share, 0.1f);
        ASSERT_LT(seen.width_share, 0.9f) << "narrowed";
        const pixmap plain = draw();

        face_setting::look = look;
        const pixmap changed = draw();
        EXPECT_GT(differing(plain, changed, box_of(n)), 50) << "the turning face is drawn in the new look";
        EXPECT_EQ(differing(changed, fresh_draw()), 0) << "as a fresh painter draws it";

        card(n).rotate_z(180);  // turns back, and comes to rest face up
        platform.step(60);
        ASSERT_EQ(painter_detail::look_of(card(n), n).width_share, 1.0f);
    }
}

TEST_F(painter_refresh, after_a_resize_the_rows_glow_on_the_felt_of_the_new_size) {
    const table_marks* marks = painter_detail::marks_of(platform.current());
    ASSERT_TRUE(marks);
    platform.step();
    ASSERT_EQ(marks->seat_on_turn(), 0);
    ASSERT_TRUE(marks->draw_due()) << "two rows glow on the felt";
    // The felt and its glows alone: the cards borrow pictures of nearby sizes, which a painter that has
    // drawn before holds and a fresh one does not.
    for (int n = 1; n <= card_state::card_count; ++n) card(n).set_active(false);
    // A window dragged a pixel or two, as a player's drag goes, and made larger.
    struct size_case {
        int w, h;
    };
    const size_case sizes[] = {{1280, 721}, {1281, 720}, {1279, 719}, {1282, 722}, {1600, 900}, {1000, 720}};
    for (const size_case& z : sizes) {
        SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
        resize(1280, 720);
        draw();
        resize(z.w, z.h);
        const pixmap after = draw();
        EXPECT_EQ(differing(after, fresh_draw()), 0) << "as a fresh painter draws it";
    }
}

TEST_F(painter_refresh, once_a_resized_window_settles_resting_cards_are_drawn_at_their_own_size) {
    platform.step(120);  // the deal has landed: every card rests on its slot
    // From 1280x720 a drag passes through sizes a step or two of card size apart; once it stops, each
    // resting card shows as a painter that never saw the old sizes draws it.
    struct size_case {
        int w, h;
    };
    const size_case sizes[] = {{1700, 720}, {1000, 600}, {1280, 760}, {1920, 1080}};
    for (const size_case& z : sizes) {
        SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
        resize(1280, 720);
        draw();
        draw();
        resize(z.w, z.h);
        draw();  // the first frame at the new size may borrow the old pictures
        const pixmap settled = draw();
        EXPECT_EQ(differing(settled, fresh_draw()), 0) << "as a fresh painter draws it";
    }
}

TEST_F(painter_refresh, where_two_row_glows_overlap_both_show) {
    const table_marks* marks = painter_detail::marks_of(platform.current());
    ASSERT_TRUE(marks);
    for (int n = 1; n <= card_state::card_count; ++n) card(n).set_active(false);
    // The table's own layout keeps the user's row and seat b's apart (1280x720 to 740x360, 4:3 to 21:9); seen from
    // higher up and to the side, the two glows' boxes lie over each other.
    camera& cam = *camera::main(platform.current());
    cam.position = {4.0f, 7.0f, cam.position.z};
    platform.step();
    ASSERT_EQ(marks->seat_on_turn(), 0);
    ASSERT_TRUE(marks->draw_due());
    const auto glow_box = [&](int seat) {
        const rect b = *table_marks::row_band(cam, seat, screen);
        return rect{b.x - 7, b.y - 7, b.w + 14, b.h + 14};
    };
    const rect a = glow_box(0), b = glow_box(1);
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Inside both, clear of the rounded corners and the edges.
    const rect both_boxes{x0 + 20, y0 + 20, x1 - x0 - 40, y1 - y0 - 40};
    ASSERT_GT(both_boxes.w, 10.0f);
    ASSERT_GT(both_boxes.h, 10.0f);
    const auto mean = [&](const pixmap& p) {
        double r = 0, bl = 0;
        int n = 0;
        for (int y = static_cast<int>(both_boxes.y); y < static_cast<int>(both_boxes.y + both_boxes.h); ++y)
            for (int x = static_cast<int>(both_boxes.x); x < static_cast<int>(both_boxes.x + both_boxes.w); ++x, ++n) {
                r += p.at(x, y).r;
                bl += p.at(x, y).b;
            }
        return std::pair<double, double>{r / n, bl / n};
    };
    const auto [both_red, both_blue] = mean(draw());
    card_state::stop_playing = true;  // the user's row alone keeps its glow
    platform.step();
    ASSERT_FALSE(marks->draw_due());
    ASSERT_EQ(marks->seat_on_turn(), 0);
    const auto [turn_red, turn_blue] = mean(fresh_draw());
    EXPECT_GT(both_blue, turn_blue + 10.0) << "seat b's blue light shows over the user's row's";
    EXPECT_GE(both_red, turn_red) << "and the user's row's warm light under it";
}

}  // namespace
}  // namespace grumkin
