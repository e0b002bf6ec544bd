/*
 * Checks where each owner code and slot puts a card, both in the layout table and through
 * pose_card of the events components and of the dealer. The scene tests place card 20, let its
 * glide finish and compare the resting point, along with the owner, slot, sound cue and log lines
 * that the call leaves behind. The cue and the log are cleared beforehand, so that they speak only
 * for the calls under test.
 */
#include "table/seat_layout.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class seat_layout_scene : public testing::game_fixture {
protected:
    void SetUp() override {
        game_fixture::SetUp();
        start_game();
        settle();
        // Whatever the start of the game left in the cue and the log must not count for a test.
        audioscript::play_card_sound = false;
        platform.log().clear();
    }
    /// Where the card ends up once its glide is over.
    vec3 glide_end(int n) {
        // This steps the game on, so a cue that a call raises is read before it.
        settle();
        return card(n).position();
    }
};

struct placement {
    const char* owner;
    int slot;
    vec3 point;
};

TEST_F(seat_layout_scene, play_time_pose_card_sends_cards_to_the_spots_and_off_row_slots_to_the_origin) {
    const placement cases[] = {
        {"pair_a", 7, {-1.5f, -1.0f, 10.0f}}, {"pair_b", 0, {1.5f, -1.0f, 10.0f}},
        {"b", 14, {0, 0, 0}},                 {"a", 0, {0, 0, 0}},                 {"c", -1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        audioscript::play_card_sound = false;
        events(1).pose_card(c.owner, c.slot, 20);
        // Index 19 is card 20. Owner and slot are stored just as given, even a slot outside the
        // row such as -1; only the resting point falls back to the origin. The two spots take any
        // slot, here 7 and 0.
        EXPECT_EQ(card_state::card_owner[19], c.owner);
        EXPECT_EQ(card_state::card_location[19], c.slot);
        EXPECT_TRUE(audioscript::play_card_sound) << c.owner << c.slot;
        EXPECT_EQ(glide_end(20), c.point) << c.owner << " " << c.slot;
    }
    EXPECT_TRUE(platform.log().lines().empty()) << "spots and bad slots log nothing";
}

/// The columns a seat's 13 slots stand in, first slot of each: row "a" and "c" are one line each.
struct seat_shape {
    const char* owner;
    std::vector<int> first_slots;
};

TEST_F(seat_layout_scene, a_card_posed_in_each_slot_rests_where_its_seat_shows_on_the_screen) {
    const camera& cam = *camera::main(platform.current());
    const vec2 screen{1280, 720};
    // Row "a" along the bottom, seat "c" across the top, seat "b" (the user's right) on the right in
    // two columns, seat "d" on the left in three.
    const seat_shape shapes[] = {{"a", {1}}, {"b", {1, 8}}, {"c", {1}}, {"d", {1, 6, 11}}};
    // Screen y grows downwards, so the bottom row has the large values. On 1280 by 720, row "a"
    // must lie below y = 468, "c" above 180, "b" to the right of x = 960 and "d" to the left of
    // 384.
    const auto in_place = [&](const std::string& owner, vec2 p) {
        if (owner == "a") return p.y > screen.y * 0.65f;
        if (owner == "c") return p.y < screen.y * 0.25f;
        if (owner == "b") return p.x > screen.x * 0.75f;
        return p.x < screen.x * 0.3f;
    };
    for (const seat_shape& shape : shapes) {
        SCOPED_TRACE(shape.owner);
        std::vector<vec2> shown;
        for (int slot = 1; slot <= seat_layout::slots_per_row; ++slot) {
            audioscript::play_card_sound = false;
            events(1).pose_card(shape.owner, slot, 20);
            EXPECT_EQ(card_state::card_location[19], slot);
            EXPECT_TRUE(audioscript::play_card_sound) << slot;
            const vec3 rest = glide_end(20);
            EXPECT_EQ(rest, *seat_layout::slot_point(*seat_layout::seat_index(shape.owner), slot)) << slot;
            const auto q = cam.project(rest, screen);
            // A point that cannot be projected ends the test here, before `q` is read; `shown`
            // therefore holds one entry for every slot when the columns are checked.
            ASSERT_TRUE(q) << slot;
            shown.push_back(q->point);
            EXPECT_TRUE(q->point.x > 0 && q->point.x < screen.x && q->point.y > 0 && q->point.y < screen.y) << slot;
            EXPECT_TRUE(in_place(shape.owner, q->point)) << slot << " at " << q->point.x << "," << q->point.y;
        }
        // Slot after slot, each column runs one way, a card's width or more from the one before.
        for (std::size_t c = 0; c < shape.first_slots.size(); ++c) {
            const int first = shape.first_slots[c];
            // A column ends one slot before the next begins, and the last one at the row's end:
            // {1, 6, 11} gives slots 1 to 5, 6 to 10 and 11 to 13.
            const int last = c + 1 < shape.first_slots.size() ? shape.first_slots[c + 1] - 1 : seat_layout::slots_per_row;
            float direction = 0.0f;
            for (int slot = first + 1; slot <= last; ++slot) {
                // Slot 1 is entry 0 of `shown`, so `a` is the slot before and `b` this one: for
                // slot 2, entries 0 and 1.
                const vec2 a = shown[static_cast<std::size_t>(slot - 2)], b = shown[static_cast<std::size_t>(slot - 1)];
                const bool across = shape.first_slots.size() == 1;
                // A seat with a single line runs across the screen and is measured along x; seats
                // with several columns run up or down, along y.
                const float step = across ? b.x - a.x : b.y - a.y;
                const float aside = std::fabs(across ? b.y - a.y : b.x - a.x);
                EXPECT_GT(std::fabs(step), 30.0f) << "slot " << slot << " stands apart from the one before";
                EXPECT_LT(aside, std::fabs(step)) << "slot " << slot << " follows its line";
                // The first step sets the direction, and a later one agrees when the product is
                // positive: -40 after -40 gives 1600, but 40 after -40 gives -1600.
                if (direction == 0.0f) direction = step;
                EXPECT_GT(step * direction, 0.0f) << "slot " << slot << " runs the same way as the slots before";
            }
        }
    }
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(seat_layout_scene, destroy_spot_is_the_glide_target_but_the_card_is_held_at_the_origin) {
    events(3).pose_card("destroy", 0, 20);
    settle(5);
    EXPECT_EQ(card(20).position(), (vec3{0, 0, 0}));
    EXPECT_EQ(card_state::card_owner[19], "destroy");
}

TEST_F(seat_layout_scene, unknown_owner_codes_log_raise_the_cue_and_go_to_the_origin) {
    for (const char* owner : {"13", "zz", "nomad"}) {
        audioscript::play_card_sound = false;
        events(1).pose_card(owner, 4, 20);
        EXPECT_EQ(card_state::card_owner[19], owner);
        EXPECT_EQ(card_state::card_location[19], 4);
        EXPECT_TRUE(audioscript::play_card_sound);
        EXPECT_EQ(glide_end(20), (vec3{0, 0, 0}));
    }
    // One line for each call, in loop order: "13" has a message of its own, the other two codes
    // share the general one, whose blank at the end belongs to it.
    EXPECT_EQ(platform.log().lines(),
              (std::vector<std::string>{"???? 13 card is here", "error pose card ", "error pose card "}));
}

TEST_F(seat_layout_scene, dealer_twin_knows_seats_only_raises_no_cue_and_turns_user_cards) {
    const float before = card(20).rotation_z();
    // The dealer does not know the pair spots: it stores owner and slot, logs, and sends the card
    // to the origin without turning it.
    dealer().pose_card("pair_a", 0, 20);
    EXPECT_EQ(card_state::card_owner[19], "pair_a");
    EXPECT_EQ(card_state::card_location[19], 0);
    EXPECT_FALSE(audioscript::play_card_sound);
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"error pose card "}));
    EXPECT_EQ(glide_end(20), (vec3{0, 0, 0}));
    EXPECT_EQ(card(20).rotation_z(), before);

    // Only the call for seat "a" turns the card, so this value must still hold after it has gone
    // on to "d".
    const float turned = before == 180.0f ? 0.0f : 180.0f;
    dealer().pose_card("a", 14, 20);  // turned even with a slot outside the row
    EXPECT_EQ(card(20).rotation_z(), turned);
    EXPECT_EQ(glide_end(20), (vec3{0, 0, 0}));
    dealer().pose_card("d", 11, 20);
    EXPECT_EQ(glide_end(20), (vec3{5.2f, -1.8f, 9.45f}));
    EXPECT_EQ(card(20).rotation_z(), turned);
    EXPECT_FALSE(audioscript::play_card_sound);
}

TEST(seat_layout_table, every_slot_is_the_rounded_constant_not_a_sum_of_steps) {
    // The rows follow their steps; each point must equal the single-precision rounding of its decimal.
    for (int s = 1; s <= 13; ++s) {
        // The sum is worked out in double and rounded once. Adding up single-precision steps could
        // carry a small error from slot to slot and miss these exact comparisons.
        EXPECT_EQ(seat_layout::slot_point(0, s)->x, static_cast<float>(-5.5 + (s - 1) * 1.0));
        EXPECT_EQ(seat_layout::slot_point(2, s)->x, static_cast<float>(5.8 - (s - 1) * 0.8)) << s;
        // Seat "b" starts over in its second column: slot 8 has (8 - 1) % 7 = 0 and stands at y =
        // -0.4 like slot 1.
        EXPECT_EQ(seat_layout::slot_point(1, s)->y, static_cast<float>(-0.4 - ((s - 1) % 7) * 0.7)) << s;
    }
    EXPECT_FALSE(seat_layout::slot_point(0, 0));
    EXPECT_FALSE(seat_layout::slot_point(3, 14));
    EXPECT_FALSE(seat_layout::spot_point("a"));
}

}  // namespace
}  // namespace grumkin
