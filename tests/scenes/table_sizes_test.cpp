/*
 * Measures where cards, labels, controls and panels end up on screen for a range of window and
 * phone sizes, and fails when they overlap, leave the part clear of notch and home bar, or get too
 * small to press. A window size is divided by its points-per-layout-point scale to get the layout
 * size, the scene is loaded at that size and stepped, and rectangles are then read in layout
 * points. Multiplying by the same scale turns them back into window points. Cards have no layout
 * rectangle, so theirs come from projecting slot positions through the table camera. Screen size
 * and safe insets are global, so they are set before a scene loads, and the insets are cleared
 * after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/house_ads/house_ads.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/canvas.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/table_camera.h"
#include "scenes/hint_light.h"
#include "scenes/table_marks.h"
#include "scenes/results_scene.h"
#include "table/seat_layout.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

// A window shows the layout scaled down below 800x480 points and up beyond 1280x720.
float points_per_layout_point(float w, float h) { return window_points_per_layout_point(w, h); }

// Prints x, y, width and height in that order, for failure messages.
std::string str(const rect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " + std::to_string(r.h) + "}";
}

// Strict comparisons let rectangles that merely share an edge pass: one spanning 0 to 10 and one
// starting at 10 do not overlap, since 10 < 10 is false. There is no slack here, unlike in
// inside().
bool overlap(const rect& a, const rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// Where a card resting in `slot` of `seat` is drawn on a screen of `screen` layout points.
rect card_rect(const camera& cam, int seat, int slot, vec2 screen) {
    // Slots count from 1 and seats from 0. The point is dereferenced straight away, so callers
    // must stay within seats 0 to 3 and slots 1 to slots_per_row.
    const vec3 p = *seat_layout::slot_point(seat, slot);
    // The extremes start inverted, so the first projected corner replaces all four of them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const float dx : {-0.5f, 0.5f})
        for (const float dy : {-0.5f, 0.5f}) {
            // The four corners are offset half a card along the world's x and y at the slot's own
            // depth. The card is thus measured unturned, whichever seat it belongs to.
            const auto q = cam.project({p.x + dx * card_size.x, p.y + dy * card_size.y, p.z}, screen);
            // Each corner is tried as both minimum and maximum, so the result does not depend on
            // which way the world's axes run on the screen.
            x0 = std::min(x0, q->point.x);
            x1 = std::max(x1, q->point.x);
            y0 = std::min(y0, q->point.y);
            y1 = std::max(y1, q->point.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Window sizes in points, not layout points; each test divides them by the scale first.
const std::array<std::array<int, 2>, 13> sizes{{{740, 360}, {800, 480}, {844, 390}, {915, 412}, {1000, 560}, {1024, 768},
                                                {1280, 600}, {1280, 720}, {1366, 768}, {1600, 1200}, {1920, 1080},
                                                {2560, 1080}, {2560, 1440}}};

// No game is loaded: a scene with the table camera is enough, because card_rect needs just the
// slot positions and a projection.
TEST(table_sizes, no_seats_cards_lie_on_another_seats_at_any_size) {
    scene table("sizes");
    build_table_camera(table);
    const camera& cam = *camera::main(table);
    for (const auto& [w, h] : sizes) {
        const float k = points_per_layout_point(static_cast<float>(w), static_cast<float>(h));
        // The fraction of the layout size is kept here. The tests that load a scene cut it to
        // whole points instead, since they hand the size over as integers.
        const vec2 screen{w / k, h / k};
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Indexed by seat and then by slot less one, which is why the messages below print a + 1
        // and b + 1.
        std::array<std::vector<rect>, 4> cards;
        for (int seat = 0; seat < 4; ++seat)
            for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) cards[seat].push_back(card_rect(cam, seat, slot, screen));
        // Starting j after i compares each of the six pairs of seats once. Cards of one row are
        // left out, as neighbours in a row may cover each other.
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j)
                for (std::size_t a = 0; a < cards[i].size(); ++a)
                    for (std::size_t b = 0; b < cards[j].size(); ++b)
                        EXPECT_FALSE(overlap(cards[i][a], cards[j][b]))
                            << "seat " << i << " slot " << a + 1 << " " << str(cards[i][a]) << " on seat " << j << " slot " << b + 1
                            << " " << str(cards[j][b]);
        const rect band = *table_marks::row_band(cam, 0, screen);
        // Row "a"'s frame, as the turn glow draws it: no other seat's card reaches into it, and a strip
        // of felt shows between them.
        const float clear = row_mark_pad + 4.0f;
        // Grown on both sides, so the size gains twice the margin: with a margin of 10, a band 600
        // wide starting at 100 becomes a frame 620 wide starting at 90.
        const rect frame{band.x - clear, band.y - clear, band.w + 2 * clear, band.h + 2 * clear};
        for (int seat = 1; seat < 4; ++seat)
            for (std::size_t slot = 0; slot < cards[seat].size(); ++slot)
                EXPECT_FALSE(overlap(cards[seat][slot], frame))
                    << "seat " << seat << " slot " << slot + 1 << " " << str(cards[seat][slot]) << " touches row a's frame "
                    << str(frame);
        // The frame check above means something only if the band really encloses row "a"; this
        // proves it card by card, with a hundredth of a point for float rounding.
        for (const rect& r : cards[0]) {
            EXPECT_GE(r.x, band.x - 0.01f);
            EXPECT_GE(r.y, band.y - 0.01f);
            EXPECT_LE(r.x + r.w, band.x + band.w + 0.01f);
            EXPECT_LE(r.y + r.h, band.y + band.h + 0.01f);
        }
    }
}

class game_sizes : public testing::menu_fixture {};

TEST_F(game_sizes, no_card_and_no_loss_label_lies_under_the_pass_hint_or_pause_control_at_any_size) {
    for (const auto& [w, h] : sizes) {
        const float k = points_per_layout_point(static_cast<float>(w), static_cast<float>(h));
        // The size goes in before the load so that the scene is built for it, and two steps and a
        // canvas update follow before a rectangle is read.
        set_screen_size(static_cast<int>(w / k), static_cast<int>(h / k));
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        load_game();
        platform.step(2);
        force_update_canvases();
        // Read back rather than computed again, so the cards are projected onto the same
        // whole-point screen that the controls were laid out on.
        const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
        const camera& cam = *camera::main(platform.current());
        std::vector<rect> controls;
        for (const char* name : {game_scene_names::pass_control, game_scene_names::hint_control, game_scene_names::pause_control})
            controls.push_back(platform.current().find(name)->get_component<rect_transform>()->screen_rect());
        for (int seat = 0; seat < 4; ++seat) {
            for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot)
                for (const rect& c : controls)
                    EXPECT_FALSE(overlap(card_rect(cam, seat, slot, screen), c))
                        << seat << " " << slot << " " << str(card_rect(cam, seat, slot, screen)) << " " << str(c);
            const rect label = platform.current().find(results_names::scores[seat])->get_component<rect_transform>()->screen_rect();
            for (const rect& c : controls) EXPECT_FALSE(overlap(label, c)) << "label " << seat;
            // The label's own seat is included, so a loss label must also stay clear of the row it
            // belongs to.
            for (int other = 0; other < 4; ++other)
                EXPECT_FALSE(overlap(label, *table_marks::row_band(cam, other, screen))) << "label " << seat << " on row " << other;
        }
    }
}

// Guards against text and buttons that stay the same number of points while the window grows, and
// so look smaller on a large screen.
TEST_F(game_sizes, on_large_screens_controls_and_labels_take_at_least_the_share_of_the_height_they_take_at_1280x720) {
    // What a layout rectangle's height is, as a share of the window's height.
    struct measured {
        std::string scene, name;
        float share;
    };
    // Loads the scene afresh for each size, and copies names and numbers out, so the results
    // outlive the scene they were measured in.
    const auto measure = [this](const char* scene, int w, int h) {
        const float k = points_per_layout_point(static_cast<float>(w), static_cast<float>(h));
        load_at(scene, static_cast<int>(w / k), static_cast<int>(h / k));
        platform.step(2);
        force_update_canvases();
        std::vector<measured> out;
        for (const auto& o : platform.current().objects()) {
            // Hidden objects are measured too, as nothing here asks whether an object is active.
            const auto* r = o->get_component<rect_transform>();
            // Controls, and the labels that read the table (loss labels, tags, hints).
            if (!r || !(o->get_component<control>() || o->get_component<label>())) continue;
            // Layout height times k is the height in window points. A control 48 high takes 48 /
            // 720 = 0.067 of the height where k is 1 in a 720 point window, and the same 48 * 2 /
            // 1440 where k is 2 in a 1440 point one.
            out.push_back({scene, o->name(), r->screen_rect().h * k / static_cast<float>(h)});
        }
        return out;
    };
    for (const char* scene : {menu_scene_names::scene, game_scene_names::scene}) {
        const std::vector<measured> base = measure(scene, 1280, 720);
        // An empty baseline would let the loops below pass without comparing anything.
        ASSERT_GT(base.size(), 5u);
        for (const auto& [w, h] : std::array<std::array<int, 2>, 4>{{{1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160}}}) {
            SCOPED_TRACE(std::string(scene) + " " + std::to_string(w) + "x" + std::to_string(h));
            const std::vector<measured> large = measure(scene, w, h);
            // The lists are compared by position, so both loads must yield the same objects in the
            // same order; the name check below stops the test at the first mismatch.
            ASSERT_EQ(large.size(), base.size());
            for (std::size_t i = 0; i < base.size(); ++i) {
                ASSERT_EQ(large[i].name, base[i].name);
                // A tenth of a percent is left for rounding: against a share of 0.0667, anything
                // from about 0.0666 up passes.
                EXPECT_GE(large[i].share, base[i].share * 0.999f)
                    << base[i].name << ": " << large[i].share << " of the height against " << base[i].share << " at 1280x720";
            }
        }
    }
}

// The parameter is the name of the scene to load.
class phone_browser : public testing::menu_fixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(phone_browser, every_control_and_the_users_cards_are_at_least_44_css_pixels) {
    // A phone's browser 915x412 CSS pixels wide, showing the layout scaled down.
    const float k = points_per_layout_point(915, 412);
    // With the hidden panels shown as well, their controls are measured in the same pass.
    load_all_shown(GetParam(), static_cast<int>(915 / k), static_cast<int>(412 / k));
    int controls = 0;
    for (const auto& o : platform.current().objects()) {
        const auto* r = o->get_component<rect_transform>();
        // What a finger can press: a control, or a panel's close area; panels themselves are backs.
        if (!r || !o->has_collider() || !o->get_component<control>()) continue;
        ++controls;
        const rect box = r->screen_rect();
        // The limit holds for the window, not the layout: where k is below 1, a control must be
        // larger than 44 layout points. At a k of 0.8 it needs 55.
        EXPECT_GE(box.w * k, 44.0f) << o->name() << " " << str(box);
        EXPECT_GE(box.h * k, 44.0f) << o->name() << " " << str(box);
    }
    EXPECT_GT(controls, 3);
    // The menu has no rows of cards to measure, so this part runs for the game scene alone.
    if (std::string(GetParam()) == game_scene_names::scene) {
        const camera& cam = *camera::main(platform.current());
        const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
        for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) {
            const rect c = card_rect(cam, 0, slot, screen);
            // The part of a card in row "a" that no neighbour covers is what a finger meets.
            const rect next = slot < seat_layout::slots_per_row ? card_rect(cam, 0, slot + 1, screen) : rect{};
            // The distance between the left edges of two neighbours is what stays uncovered: cards
            // 80 wide at x 100 and 160 leave 60. The absolute value makes the row's direction
            // irrelevant, and the last slot counts its whole width.
            const float free_w = slot < seat_layout::slots_per_row ? std::fabs(next.x - c.x) : c.w;
            EXPECT_GE(free_w * k, 44.0f) << "slot " << slot << " " << str(c);
            EXPECT_GE(c.h * k, 44.0f) << "slot " << slot;
        }
    }
}

// The scene's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(both_scenes, phone_browser, ::testing::Values(menu_scene_names::scene, game_scene_names::scene),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace grumkin

namespace grumkin {
namespace {

/// A phone's screen (window points) and the insets its notch and home bar leave.
struct phone_case {
    const char* name;
    int width, height;
    // In window points, ordered left, top, right, bottom.
    safe_insets insets;
};

/// Sets the screen as the window does for `c`: its size and insets in layout points.
void set_phone_screen(const phone_case& c) {
    // The insets take part in the scale, so a notch can change it. Code that converts back to
    // window points must pass the same insets.
    const float k = window_points_per_layout_point(static_cast<float>(c.width), static_cast<float>(c.height), c.insets);
    set_screen_size(static_cast<int>(c.width / k), static_cast<int>(c.height / k));
    // Set for each phone, zeros included, so the previous phone's notch does not linger. With a k
    // of 0.8, a notch of 48 window points takes 60 layout points.
    set_screen_safe_insets({c.insets.left / k, c.insets.top / k, c.insets.right / k, c.insets.bottom / k});
}

// Half a layout point of slack absorbs sizes cut to whole points: against an outer edge at 100, an
// inner edge at 99.6 passes and one at 99.4 fails.
bool inside(const rect& inner, const rect& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

const phone_case phones[] = {
    {"915x412 notch left", 915, 412, {48, 0, 0, 0}},   {"915x412 notch right", 915, 412, {0, 0, 48, 0}},
    {"915x412 home bar", 915, 412, {0, 0, 0, 21}},     {"844x390 notch left", 844, 390, {48, 0, 0, 0}},
    {"844x390 notch right", 844, 390, {0, 0, 48, 0}},  {"844x390 home bar", 844, 390, {0, 0, 0, 21}},
    {"844x390 both sides and bar", 844, 390, {47, 0, 47, 21}}, {"1280x720 none", 1280, 720, {}},
};

class safe_table : public testing::menu_fixture {
protected:
    // The insets are global and outlive the fixture; left in place, they would shrink the safe
    // part for whichever test runs next.
    void TearDown() override {
        set_screen_safe_insets({});
        menu_fixture::TearDown();
    }

    /// Every card at rest in its slot, every shown label and control, the pairing spots and the
    /// result's box lie in the screen's safe part.
    void expect_all_inside_the_safe_part() {
        // The frames come first, so a running scene can react to a changed screen before its
        // rectangles are read.
        platform.step(2);
        force_update_canvases();
        const rect safe = safe_screen_rect();
        const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
        const camera& cam = *camera::main(platform.current());
        for (int seat = 0; seat < 4; ++seat)
            for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) {
                const rect c = card_rect(cam, seat, slot, screen);
                EXPECT_TRUE(inside(c, safe)) << "seat " << seat << " slot " << slot << " " << str(c) << " outside " << str(safe);
            }
        int shown = 0;
        for (const auto& o : platform.current().objects()) {
            const auto* r = o->get_component<rect_transform>();
            // Hidden objects are skipped, and so are backs and panels that are neither control nor
            // label.
            if (!r || !o->active_in_hierarchy() || !(o->get_component<control>() || o->get_component<label>())) continue;
            ++shown;
            const rect box = r->screen_rect();
            EXPECT_TRUE(inside(box, safe)) << o->name() << " " << str(box) << " outside " << str(safe);
        }
        EXPECT_GE(shown, 6) << "the pass and pause controls and the four loss labels at least";
    }
};

TEST_F(safe_table, every_card_control_and_label_of_the_game_lies_clear_of_the_notch_and_the_home_bar) {
    for (const phone_case& c : phones) {
        SCOPED_TRACE(c.name);
        set_phone_screen(c);
        load_game();
        expect_all_inside_the_safe_part();
        // The tags of empty rows and of the draw, and the result's box, where they would show.
        for (const auto& o : platform.current().objects()) o->set_active(true);
        // The same check again, now over the objects that are still active after its two frames.
        expect_all_inside_the_safe_part();
    }
}

// Built on safe_table for its teardown, which clears the insets that each case sets.
class phone_insets : public safe_table, public ::testing::WithParamInterface<const char*> {};

TEST_P(phone_insets, with_a_notch_or_a_home_bar_every_control_stays_44_css_pixels_and_inside_the_safe_part) {
    // Every panel shown at once, the house ads' two panels too, on each phone and inset.
    const phone_case cases[] = {
        {"915x412 none", 915, 412, {}},
        {"915x412 notch left", 915, 412, {48, 0, 0, 0}},
        {"915x412 notch right", 915, 412, {0, 0, 48, 0}},
        {"915x412 home bar", 915, 412, {0, 0, 0, 21}},
        {"915x412 notch left and home bar", 915, 412, {48, 0, 0, 21}},
        {"915x412 notch right and home bar", 915, 412, {0, 0, 48, 21}},
        {"844x390 none", 844, 390, {}},
        {"844x390 notch left", 844, 390, {48, 0, 0, 0}},
        {"844x390 notch right", 844, 390, {0, 0, 48, 0}},
        {"844x390 home bar", 844, 390, {0, 0, 0, 21}},
        {"844x390 notch left and home bar", 844, 390, {48, 0, 0, 21}},
        {"844x390 notch right and home bar", 844, 390, {0, 0, 48, 21}},
    };
    for (const phone_case& c : cases) {
        SCOPED_TRACE(std::string(GetParam()) + " " + c.name);
        set_phone_screen(c);
        // Worked out again with the same three inputs as in set_phone_screen; leaving out the
        // insets could measure the 44 pixels at a wrong scale.
        const float k = window_points_per_layout_point(static_cast<float>(c.width), static_cast<float>(c.height), c.insets);
        load_all_shown(GetParam(), screen_width(), screen_height());
        // Lives for one pass of the loop, while the scene stays until the next load. That is why
        // the panels built on it are detached at the end of the pass.
        house_ads ads;
        house_creative* panels[] = {&build_house_panel(platform.current(), "interstitial", {"tag", "title", "body", false}, {}, ads),
                                    &build_house_panel(platform.current(), "video", {"tag", "title", "body", true}, {}, ads)};
        platform.step();
        const rect safe = safe_screen_rect();
        int controls = 0;
        for (const auto& o : platform.current().objects()) {
            const auto* r = o->get_component<rect_transform>();
            if (!r || !o->has_collider() || !o->get_component<control>()) continue;
            ++controls;
            const rect box = r->screen_rect();
            EXPECT_GE(box.w * k, 44.0f) << o->name() << " " << str(box);
            EXPECT_GE(box.h * k, 44.0f) << o->name() << " " << str(box);
            EXPECT_TRUE(inside(box, safe)) << o->name() << " " << str(box) << " outside " << str(safe);
        }
        EXPECT_GT(controls, 3);
        for (house_creative* p : panels) {
            // The loop above skips objects without a collider, so a close control lacking one
            // would have gone unmeasured without a failure.
            EXPECT_TRUE(p->close_control->has_collider()) << "measured above";
            p->detach();  // the provider goes before the scene
        }
    }
}

INSTANTIATE_TEST_SUITE_P(both_scenes, phone_insets, ::testing::Values(menu_scene_names::scene, game_scene_names::scene),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(safe_table, the_table_follows_the_safe_part_when_the_phone_turns_while_a_game_runs) {
    // Turned half round, the notch goes from the left edge to the right; a phone with a notch on
    // each side, its home bar, and back to none.
    const phone_case turns[] = {{"notch left", 915, 412, {48, 0, 0, 0}},  {"notch right", 915, 412, {0, 0, 48, 0}},
                                {"both sides", 915, 412, {48, 0, 48, 0}}, {"home bar", 915, 412, {0, 0, 0, 21}},
                                {"none", 915, 412, {}}};
    // The four loss labels and two of the controls stand for the layout, always in the same order
    // so that two results can be compared by index.
    const auto laid_out = [this] {
        std::vector<rect> out;
        for (const char* name : {results_names::scores[0], results_names::scores[1], results_names::scores[2],
                                 results_names::scores[3], game_scene_names::pass_control, game_scene_names::pause_control})
            out.push_back(platform.current().find(name)->get_component<rect_transform>()->screen_rect());
        return out;
    };
    set_phone_screen(turns[0]);
    load_game();
    for (const phone_case& c : turns) {
        SCOPED_TRACE(c.name);
        // The running game is not reloaded here: it has to follow the new insets by itself during
        // the two frames stepped inside the check.
        set_phone_screen(c);
        expect_all_inside_the_safe_part();
        const std::vector<rect> turned = laid_out();
        // As a game started on the phone held this way lays them out.
        load_game();
        // This new game also becomes the one that the next turn is tried on, so each later turn
        // starts from a table laid out for the turn before.
        platform.step(2);
        const std::vector<rect> fresh = laid_out();
        // Each rectangle must lie inside the other, which makes them equal to within half a point
        // on every edge.
        for (std::size_t i = 0; i < fresh.size(); ++i)
            EXPECT_TRUE(inside(turned[i], fresh[i]) && inside(fresh[i], turned[i])) << i << ": " << str(turned[i]) << " against " << str(fresh[i]);
    }
}

}  // namespace
}  // namespace grumkin
