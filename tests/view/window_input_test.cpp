#include <SDL.h>

#include <cmath>
#include <optional>
#include <functional>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/picking.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/control.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "table/seat_layout.h"
#include "scenes/refusal_hint.h"
#include "scenes/table_marks.h"
#include "tests/support/game_fixture.h"
#include "tests/support/offscreen_window.h"
#include "sim/autoplay.h"
#include "view/input_router.h"

namespace grumkin {
namespace {

/// The dealt table in SDL's offscreen window: presses go in as SDL mouse and finger events and
/// travel the window's whole input path to the rules.
class window_taps : public testing::dealt_game, protected offscreen_screen {
protected:
    input_router router;

    void SetUp() override {
        dealt_game::SetUp();
        const std::string error = open_screen(static_cast<int>(window_size().x), static_cast<int>(window_size().y));
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override { window.reset(); }
    virtual vec2 window_size() const { return {1280, 720}; }

    /// What the window's loop does with its queue, then one frame.
    void deliver() {
        while (auto e = window->next_event(0)) router.handle(*e, screen);
        platform.step();
    }
    void click(vec2 p) {
        window->inject_click(p, true);
        window->inject_click(p, false);
        deliver();
    }
    /// A screen point where card n can be tapped.
    vec2 point_of(int n) {
        const auto p = tap_point(platform.current(), card(n), screen);
        EXPECT_TRUE(p) << "card " << n << " has no reachable point";
        return p.value_or(vec2{});
    }
    vec2 point_of(const char* object) {
        const auto p = tap_point(platform.current(), *platform.current().find(object), screen);
        EXPECT_TRUE(p) << object;
        return p.value_or(vec2{});
    }
};

TEST_F(window_taps, a_card_of_row_a_one_of_row_b_and_the_pass_control_reach_the_rules) {
    // Row a, slot 1: card 14 (4d) is selected and goes to the first pairing spot.
    click(point_of(14));
    EXPECT_TRUE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 14);
    EXPECT_EQ(card_state::card_owner[13], "pair_a");
    settle();
    // Tapped where it now lies, on the spot, it goes back.
    click(point_of(14));
    EXPECT_EQ(card_state::card_owner[13], "a");
    settle();

    // Row b, slot 1: card 6 is drawn into row a.
    ASSERT_EQ(card_state::card_owner[5], "b");
    click(point_of(6));
    EXPECT_EQ(card_state::card_owner[5], "a");
    EXPECT_FALSE(card_state::can_borrow_one);
    settle();

    click(point_of(game_scene_names::pass_control));
    EXPECT_TRUE(card_state::stop_playing) << "the turn went to the computer seats";
}

TEST_F(window_taps, a_refused_press_shows_its_hint_where_that_press_went_down) {
    // Card 23 lies in row "c", which the user does not draw from; the refusal carries the press's point.
    const vec2 p = point_of(23);
    click(p);
    const game_object& box = *platform.current().find(game_scene_names::hint_box);
    ASSERT_TRUE(box.active_in_hierarchy());
    EXPECT_EQ(platform.current().find(game_scene_names::hint)->get_component<refusal_hint>()->shown(),
              refusal_kind::draw_from_right);
    const rect at = box.get_component<rect_transform>()->screen_rect();
    EXPECT_NEAR(at.center().x, p.x, 1.0f);
    EXPECT_LT(std::fabs(at.center().y - p.y), at.h + 50.0f) << "beside the finger, not in the middle of the table";
}

TEST_F(window_taps, where_two_cards_overlap_the_nearer_is_taken) {
    // Row b's slots 1 and 2 (cards 6 and 45) overlap; slot 2 lies nearer the camera.
    const vec3 far = card(6).position(), near = card(45).position();
    const camera& cam = *camera::main(platform.current());
    const vec2 overlap = cam.project({far.x, (far.y + near.y) * 0.5f, near.z}, screen)->point;
    // The point lies on both cards' colliders.
    for (vec3 p : {far, near}) {
        const ray r = cam.screen_ray(overlap, screen);
        const vec3 hit = r.origin + r.direction * ((p.z - r.origin.z) / r.direction.z);
        ASSERT_LT(std::fabs(hit.x - p.x), card_size.x * 0.5f);
        ASSERT_LT(std::fabs(hit.y - p.y), card_size.y * 0.5f);
    }
    click(overlap);
    EXPECT_EQ(card_state::card_owner[44], "a") << "the nearer card was drawn";
    EXPECT_EQ(card_state::card_owner[5], "b");
}

TEST_F(window_taps, a_touch_counts_once_and_its_synthesized_mouse_events_are_ignored) {
    enum step { finger_down, finger_up, touch_mouse_down, touch_mouse_up };
    const auto push = [&](step what, vec2 p) {
        SDL_Event e{};
        if (what == finger_down || what == finger_up) {
            e.type = what == finger_down ? SDL_FINGERDOWN : SDL_FINGERUP;
            e.tfinger.fingerId = 7;
            e.tfinger.x = p.x / screen.x;
            e.tfinger.y = p.y / screen.y;
        } else {
            e.type = what == touch_mouse_down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.which = SDL_TOUCH_MOUSEID;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(p.x);
            e.button.y = static_cast<Sint32>(p.y);
        }
        SDL_PushEvent(&e);
    };
    // Each sequence must be one touch: the first selects card 14, the second puts it back; a touch
    // counted twice would leave it where it was.
    const struct {
        std::vector<step> events;
        const char* owner_after;
    } cases[] = {
        {{finger_down, touch_mouse_down, touch_mouse_up, finger_up}, "pair_a"},
        {{finger_down, finger_down, touch_mouse_down, finger_up, touch_mouse_up}, "a"},
    };
    for (const auto& c : cases) {
        const vec2 p = point_of(14);
        for (step s : c.events) push(s, p);
        deliver();
        EXPECT_EQ(card_state::card_owner[13], c.owner_after);
        settle();
    }
}

TEST_F(window_taps, a_control_looks_pressed_while_held_and_escape_is_the_back_key) {
    const vec2 p = point_of(game_scene_names::pass_control);
    const auto* pass = platform.current().find(game_scene_names::pass_control)->get_component<control>();
    window->inject_click(p, true);
    deliver();
    EXPECT_TRUE(pass->pressed());
    window->inject_click(p, false);
    deliver();
    EXPECT_FALSE(pass->pressed());

    window->inject_key_back();
    deliver();
    const game_object* pause = platform.current().find(game_scene_names::pause_panel);
    EXPECT_TRUE(pause && pause->active_self()) << "the back key paused the game";
}

}  // namespace
/// A phone held in landscape: its window is smaller than the layout's 800x480 points.
class small_window_taps : public window_taps {
protected:
    vec2 window_size() const override { return {844, 390}; }
};

TEST_F(small_window_taps, the_layout_keeps_its_smallest_size_and_taps_land_where_it_is_drawn) {
    // Scaled down only as far as a finger's size allows: a layout shorter than 480 points.
    EXPECT_NEAR(screen.y, 390.0f / finger_points_per_layout_point, 0.5f);
    EXPECT_NEAR(screen.x, 844.0f / finger_points_per_layout_point, 0.5f);
    EXPECT_LT(window->layout_scale(), 1.0f);

    click(point_of(14));
    EXPECT_EQ(card_state::card_owner[13], "pair_a") << "the card under the tap was selected";
    settle();
    click(point_of(game_scene_names::pause_control));
    EXPECT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self());
}

TEST_F(small_window_taps, a_finger_lands_where_the_scaled_down_layout_is_drawn) {
    // A finger's position comes as a fraction of the window; the game reads it in layout points.
    const auto tap = [&](vec2 p) {
        for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
            SDL_Event e{};
            e.type = type;
            e.tfinger.fingerId = 3;
            e.tfinger.x = p.x / screen.x;
            e.tfinger.y = p.y / screen.y;
            SDL_PushEvent(&e);
        }
        deliver();
    };
    tap(point_of(14));
    EXPECT_EQ(card_state::card_owner[13], "pair_a") << "the card under the finger was selected";
    settle();
    tap(point_of(game_scene_names::pause_control));
    EXPECT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self()) << "the pause control was reached";
}

namespace {

/// A point of the marked band of seat "b"'s row (the row the user draws from) that lies on none of
/// its cards, and the card of that row whose middle is nearest it.
struct band_gap {
    vec2 point;
    int nearest = 0;
};

std::optional<band_gap> gap_in_draw_band(const scene& s, vec2 screen) {
    const camera& cam = *camera::main(s);
    const auto band = table_marks::row_band(cam, 1, screen);
    if (!band) return std::nullopt;
    for (float y = band->y + 1; y < band->y + band->h - 1; y += 2)
        for (float x = band->x + 1; x < band->x + band->w - 1; x += 2) {
            const vec2 p{x, y};
            if (pick(s, p, screen)) continue;
            band_gap gap{p, 0};
            float best = 0.0f;
            for (int n = 1; n <= card_state::card_count; ++n) {
                if (card_state::card_owner[static_cast<std::size_t>(n - 1)] != "b") continue;
                const vec2 c = cam.project(s.find(card_state::card_name[static_cast<std::size_t>(n - 1)])->position(), screen)->point;
                const float d = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
                if (!gap.nearest || d < best) {
                    gap.nearest = n;
                    best = d;
                }
            }
            // Between two of the row's cards: another card's middle lies nearly as near.
            int close_by = 0;
            for (int n = 1; n <= card_state::card_count; ++n) {
                if (card_state::card_owner[static_cast<std::size_t>(n - 1)] != "b") continue;
                const vec2 c = cam.project(s.find(card_state::card_name[static_cast<std::size_t>(n - 1)])->position(), screen)->point;
                if ((c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y) < best * 1.5f) ++close_by;
            }
            if (close_by >= 2) return gap;
        }
    return std::nullopt;
}

}  // namespace

/// The draw row on a phone's screen, with a notch on the left.
class phone_window_taps : public window_taps {
protected:
    vec2 window_size() const override { return {915, 412}; }
};

/// Taps (`click`) between two cards of the draw row, which the user may draw from now: the card nearest the tap is drawn.
void expect_a_tap_between_the_draw_rows_cards_draws_the_nearest(headless_platform& platform, vec2 screen,
                                                               const std::function<void(vec2)>& click) {
    const auto gap = gap_in_draw_band(platform.current(), screen);
    ASSERT_TRUE(gap) << "the band has felt between its cards";
    ASSERT_TRUE(card_state::can_borrow_one);
    click(gap->point);
    EXPECT_EQ(card_state::card_owner[static_cast<std::size_t>(gap->nearest - 1)], "a") << "card " << gap->nearest << " was drawn";
    EXPECT_FALSE(card_state::can_borrow_one) << "the turn's draw is spent on it";
}

TEST_F(window_taps, a_tap_between_two_cards_of_the_draw_row_draws_the_one_nearest_it_and_only_while_the_draw_is_due) {
    // Under the pause menu's dim, the band is not reached: nothing is drawn.
    const auto gap = gap_in_draw_band(platform.current(), screen);
    ASSERT_TRUE(gap);
    click(point_of(game_scene_names::pause_control));
    ASSERT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self());
    click(gap->point);
    EXPECT_TRUE(card_state::can_borrow_one) << "no card was drawn through the panel";
    EXPECT_EQ(card_state::card_owner[static_cast<std::size_t>(gap->nearest - 1)], "b");
    click(point_of(game_scene_names::continue_game));
    settle();

    expect_a_tap_between_the_draw_rows_cards_draws_the_nearest(platform, screen, [this](vec2 p) { click(p); });
    settle();
    // The draw is spent and the band no longer marked: a tap between the row's cards reaches nothing.
    const auto again = gap_in_draw_band(platform.current(), screen);
    ASSERT_TRUE(again);
    const std::array<std::string, card_state::card_count> owners = card_state::card_owner;
    platform.log().clear();
    click(again->point);
    EXPECT_EQ(card_state::card_owner, owners);
    EXPECT_FALSE(platform.current().find(game_scene_names::hint_box)->active_in_hierarchy()) << "no refusal either";
}

TEST_F(phone_window_taps, on_a_phone_with_a_notch_a_tap_between_two_cards_of_the_draw_row_draws_the_one_nearest_it) {
    window->set_safe_insets({48, 0, 0, 0});
    take_window_size();
    set_screen_safe_insets(window->safe_insets_layout());
    platform.step(2);
    expect_a_tap_between_the_draw_rows_cards_draws_the_nearest(platform, screen, [this](vec2 p) { click(p); });
    set_screen_safe_insets({});
}

}  // namespace grumkin

