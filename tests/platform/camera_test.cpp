/*
 * Checks the table camera's framing and the picking of objects under a screen point. The camera
 * tests project points from the seat layout and compare them with the viewport, which is limited
 * to a range of aspects and to the safe part of the screen. The picking tests go the other way:
 * they place cards, project a world point to get a pixel, and ask which object a press there would
 * reach.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/headless/headless_platform.h"
#include "platform/picking.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/game_scene.h"
#include "scenes/table_camera.h"
#include "table/seat_layout.h"

namespace grumkin {
namespace {

// The camera has to be built before the scene can be asked for its main one. The reference is to a
// camera found in `s`, so the scene must outlive it.
camera& table_camera(scene& s) {
    build_table_camera(s);
    return *camera::main(s);
}

/// Corners of a card lying at `p`.
std::vector<vec3> corners(vec3 p) {
    const float w = card_size.x * 0.5f, h = card_size.y * 0.5f;
    return {{p.x - w, p.y - h, p.z}, {p.x + w, p.y - h, p.z}, {p.x - w, p.y + h, p.z}, {p.x + w, p.y + h, p.z}};
}

TEST(table_camera, shows_every_slot_and_both_spots_from_4_3_to_21_9) {
    scene s("t");
    const camera& cam = table_camera(s);
    // The last two are slightly wider than 21:9, so their viewport is narrower than the screen. At
    // 1080 high it is 1080 * 21 / 9 = 2520 wide, which leaves 20 of the 2560 pixels at each side.
    for (const vec2 screen : {vec2{1024, 768}, vec2{800, 480}, vec2{1280, 720}, vec2{2560, 1080}, vec2{3440, 1440}}) {
        const rect view = cam.viewport(screen);
        std::vector<vec3> points;
        // Seats count from 0 and slots from 1. Corners are tested rather than centres so that
        // whole cards must fit: 4 * 13 * 4 = 208 points here and 8 more from the two spots.
        for (int seat = 0; seat < 4; ++seat)
            for (int slot = 1; slot <= 13; ++slot)
                for (vec3 c : corners(*seat_layout::slot_point(seat, slot))) points.push_back(c);
        for (const char* spot : {"pair_a", "pair_b"})
            for (vec3 c : corners(*seat_layout::spot_point(spot))) points.push_back(c);
        for (vec3 p : points) {
            const auto q = cam.project(p, screen);
            // Stops the test before an empty projection is dereferenced.
            ASSERT_TRUE(q);
            EXPECT_TRUE(q->point.x >= view.x && q->point.x <= view.x + view.w && q->point.y >= view.y &&
                        q->point.y <= view.y + view.h)
                << screen.x << "x" << screen.y << " point " << p.x << "," << p.y;
        }
    }
}

TEST(table_camera, row_a_along_the_bottom_largest_c_on_top_b_right_d_left) {
    scene s("t");
    const camera& cam = table_camera(s);
    const vec2 screen{1280, 720};
    const auto at = [&](int seat, int slot) { return cam.project(*seat_layout::slot_point(seat, slot), screen)->point; };
    // On-screen length of a 1.1 unit span centred on the slot, which measures how large a card
    // there appears.
    const auto width = [&](int seat, int slot) {
        const vec3 p = *seat_layout::slot_point(seat, slot);
        return std::fabs(cam.project(p + vec3{0.55f, 0, 0}, screen)->point.x - cam.project(p - vec3{0.55f, 0, 0}, screen)->point.x);
    };
    // Screen y grows downwards, so the greater y is the lower row.
    EXPECT_GT(at(0, 7).y, at(1, 1).y);
    EXPECT_GT(at(0, 7).y, at(3, 1).y);
    EXPECT_LT(at(2, 7).y, at(1, 7).y);
    EXPECT_GT(at(1, 1).x, screen.x * 0.5f) << "b on the right";
    EXPECT_LT(at(3, 1).x, screen.x * 0.5f) << "d on the left";
    EXPECT_GT(at(0, 1).x, at(0, 13).x) << "row a's slot 1 at the right end";
    for (int seat = 1; seat < 4; ++seat) EXPECT_GT(width(0, 7), width(seat, 7)) << seat;
}

TEST(table_camera, the_origin_and_the_discard_spot_are_out_of_view) {
    scene s("t");
    const camera& cam = table_camera(s);
    for (const vec2 screen : {vec2{800, 480}, vec2{1280, 720}, vec2{1024, 768}}) {
        EXPECT_FALSE(cam.project({0, 0, 0}, screen)) << "the held discards are behind the camera";
        for (vec3 c : corners(*seat_layout::spot_point("destroy"))) {
            const auto q = cam.project(c, screen);
            // A corner that has no projection is out of view already; one that has must land
            // outside the viewport.
            if (!q) continue;
            const rect view = cam.viewport(screen);
            EXPECT_FALSE(view.contains(q->point)) << c.x << "," << c.y;
        }
    }
}

TEST(camera, letterboxes_outside_its_aspects_and_its_ray_meets_what_it_projects) {
    scene s("t");
    const camera& cam = table_camera(s);
    struct view_case {
        vec2 screen;
        rect expected;
        safe_insets insets{};
    };
    // Insets run left, top, right, bottom. At 1000 wide, 4:3 gives a height of 750 and bars of
    // (1000 - 750) / 2 = 125. At 900 high, 21:9 gives 2100 and bars of 550. In the last case the
    // insets leave 1300 - 20 - 30 = 1250, the height of 480 allows 1120, and half of the spare 130
    // plus the left inset of 20 puts the view at x = 85.
    const view_case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},
        {{1000, 1000}, {0, 125, 1000, 750}},     // narrower than 4:3: bars above and below
        {{3200, 900}, {550, 0, 2100, 900}},      // wider than 21:9: bars at the sides
        // In the safe part, clear of a notch on either side or a home bar, the felt around it.
        {{1066, 480}, {56, 0, 1010, 480}, {56, 0, 0, 0}},
        {{1066, 480}, {0, 0, 1010, 480}, {0, 0, 56, 0}},
        {{1037, 480}, {0, 0, 1037, 454}, {0, 0, 0, 26}},
        {{1300, 480}, {85, 0, 1120, 480}, {20, 0, 30, 0}},  // and wider than 21:9 there
    };
    for (const auto& c : cases) {
        // The insets are shared state that the viewport reads, so they are set only around that
        // one call and cleared before the next case.
        set_screen_safe_insets(c.insets);
        const rect v = cam.viewport(c.screen);
        set_screen_safe_insets({});
        EXPECT_NEAR(v.x, c.expected.x, 0.5f);
        EXPECT_NEAR(v.y, c.expected.y, 0.5f);
        EXPECT_NEAR(v.w, c.expected.w, 0.5f);
        EXPECT_NEAR(v.h, c.expected.h, 0.5f);
    }
    for (const vec3 p : {vec3{-5.5f, 2.8f, 9.95f}, vec3{7.62f, -1.8f, 9.95f}, vec3{1.5f, -1.0f, 10.0f}}) {
        const vec2 screen{800, 480};
        const auto q = cam.project(p, screen);
        ASSERT_TRUE(q);
        const ray r = cam.screen_ray(q->point, screen);
        // Solves for where the ray reaches the card's depth, so the direction need not have unit
        // length. Its x and y there must give back the point that was projected.
        const float t = (p.z - r.origin.z) / r.direction.z;
        const vec3 hit = r.origin + r.direction * t;
        EXPECT_NEAR(hit.x, p.x, 1e-3f);
        EXPECT_NEAR(hit.y, p.y, 1e-3f);
    }
}

class picking : public ::testing::Test {
protected:
    // Declared ahead of the scene, so it is constructed first and destroyed last.
    headless_platform platform;
    scene s{"t"};
    vec2 screen{1280, 720};
    void SetUp() override {
        // Kept equal to `screen`, so that what is projected with the one and what is laid out from
        // the other share the same pixels.
        set_screen_size(1280, 720);
        build_table_camera(s);
    }
    // The collider has the size of a card, so a press anywhere on the card's face can find it.
    game_object& card(const char* name, vec3 at) {
        game_object& o = s.create_object(name);
        o.set_position(at);
        o.add_collider(card_size);
        return o;
    }
    vec2 on_screen(vec3 p) { return camera::main(s)->project(p, screen)->point; }
};

TEST_F(picking, the_nearer_of_two_overlapping_cards_whatever_their_order) {
    // Two stacked cards of a column: slot 2 lies nearer the camera and over slot 1's lower part.
    const vec3 far = *seat_layout::slot_point(1, 1), near = *seat_layout::slot_point(1, 2);
    game_object& a = card("far", far);
    game_object& b = card("near", near);
    // Halfway between the two centres and at the near card's depth, where both cards cover the
    // pixel.
    const vec2 overlap = on_screen({far.x, (far.y + near.y) * 0.5f, near.z});
    EXPECT_EQ(pick(s, overlap, screen), &b);
    // Only the far card's uncovered part reaches it.
    EXPECT_EQ(pick(s, on_screen({far.x, far.y + 0.7f, far.z}), screen), &a);
    // With the near card inactive, the very same pixel must fall through to the far one.
    b.set_active(false);
    EXPECT_EQ(pick(s, overlap, screen), &a) << "a hidden card takes no touch";
    EXPECT_EQ(pick(s, on_screen({0, -3, 10}), screen), nullptr) << "bare felt";
}

TEST_F(picking, a_ui_control_over_a_card_takes_the_press_first) {
    const vec3 p = *seat_layout::slot_point(0, 7);
    game_object& c = card("card", p);
    const vec2 at = on_screen(p);
    EXPECT_EQ(pick(s, at, screen), &c);
    game_object& button = s.create_object("button");
    auto& r = button.add_component<rect_transform>(vec2{100, 100});
    // With anchors and pivot at zero, the anchored position is the button's corner. Taking 50 off
    // each axis centres the 100 by 100 button on the pressed point.
    r.set_anchors({0, 0}, {0, 0});
    r.set_pivot({0, 0});
    r.set_anchored_position({at.x - 50, at.y - 50});
    EXPECT_EQ(pick(s, at, screen), &c) << "a UI object without a collider lets the press through";
    // The collider alone turns the button into a target. The world-only pick passes over it and
    // still finds the card beneath.
    button.add_collider();
    EXPECT_EQ(pick(s, at, screen), &button);
    EXPECT_EQ(pick_world(s, at, screen), &c);
}

}  // namespace
}  // namespace grumkin
