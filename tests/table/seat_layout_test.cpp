#include "table/seat_layout.h"

#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class seat_layout_scene : public testing::game_fixture {
protected:
    void SetUp() override {
        game_fixture::SetUp();
        start_game();
        settle();
        audioscript::play_card_sound = false;
        platform.log().clear();
    }
    /// Where the card ends up once its glide is over.
    vec3 glide_end(int n) {
        settle();
        return card(n).position();
    }
};

struct placement {
    const char* owner;
    int slot;
    vec3 point;
};

TEST_F(seat_layout_scene, play_time_pose_card_sends_cards_to_slots_and_spots) {
    const placement cases[] = {
        {"a", 1, {-5.5f, 2.8f, 9.95f}},    {"a", 13, {6.5f, 2.8f, 9.35f}},   {"b", 7, {-7.6f, -4.6f, 9.65f}},
        {"b", 8, {-6.4f, -0.4f, 9.61f}},   {"c", 1, {5.8f, -4.8f, 9.95f}},   {"c", 12, {-3.0f, -4.8f, 9.41f}},
        {"d", 5, {7.62f, 1.0f, 9.75f}},    {"d", 6, {6.4f, -1.8f, 9.71f}},   {"d", 11, {5.2f, -1.8f, 9.45f}},
        {"d", 13, {5.2f, -0.4f, 9.35f}},   {"pair_a", 7, {-1.5f, -1.0f, 10.0f}}, {"pair_b", 0, {1.5f, -1.0f, 10.0f}},
        {"b", 14, {0, 0, 0}},              {"a", 0, {0, 0, 0}},              {"c", -1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        audioscript::play_card_sound = false;
        events(1).pose_card(c.owner, c.slot, 20);
        EXPECT_EQ(card_state::card_owner[19], c.owner);
        EXPECT_EQ(card_state::card_location[19], c.slot);
        EXPECT_TRUE(audioscript::play_card_sound) << c.owner << c.slot;
        EXPECT_EQ(glide_end(20), c.point) << c.owner << " " << c.slot;
    }
    EXPECT_TRUE(platform.log().lines().empty()) << "seats and spots log nothing, even with a bad slot";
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
    EXPECT_EQ(platform.log().lines(),
              (std::vector<std::string>{"???? 13 card is here", "error pose card ", "error pose card "}));
}

TEST_F(seat_layout_scene, dealer_twin_knows_seats_only_raises_no_cue_and_turns_user_cards) {
    const float before = card(20).rotation_z();
    dealer().pose_card("pair_a", 0, 20);
    EXPECT_EQ(card_state::card_owner[19], "pair_a");
    EXPECT_EQ(card_state::card_location[19], 0);
    EXPECT_FALSE(audioscript::play_card_sound);
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"error pose card "}));
    EXPECT_EQ(glide_end(20), (vec3{0, 0, 0}));
    EXPECT_EQ(card(20).rotation_z(), before);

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
        EXPECT_EQ(seat_layout::slot_point(0, s)->x, static_cast<float>(-5.5 + (s - 1) * 1.0));
        EXPECT_EQ(seat_layout::slot_point(2, s)->x, static_cast<float>(5.8 - (s - 1) * 0.8)) << s;
        EXPECT_EQ(seat_layout::slot_point(1, s)->y, static_cast<float>(-0.4 - ((s - 1) % 7) * 0.7)) << s;
    }
    EXPECT_FALSE(seat_layout::slot_point(0, 0));
    EXPECT_FALSE(seat_layout::slot_point(3, 14));
    EXPECT_FALSE(seat_layout::spot_point("a"));
}

}  // namespace
}  // namespace grumkin
