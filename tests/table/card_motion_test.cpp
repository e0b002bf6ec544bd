/*
 * Follows cards through the glides and turns that pose_card starts, on a game whose opening deal
 * has settled. Each test places cards through an events component, steps the platform and reads
 * the card's position, its rotation and the number of sequences still running. A turn flag belongs
 * to the component it is set on and waits there for that component's next pose_card.
 */
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

// At the game's time scale a frame of 1/60 s lasts 0.05 s of game time: 0.5 units of glide.
constexpr float step_length = 0.5f;

class card_motion_scene : public testing::game_fixture {
protected:
    void SetUp() override {
        game_fixture::SetUp();
        start_game();
        settle();
    }
    std::size_t glides() { return events(1).sequence_count(); }
};

TEST_F(card_motion_scene, a_glide_ends_two_frames_after_the_move_that_lands) {
    // Four steps of 0.5 cover the 2 units: the first runs inside pose_card, the fourth, in
    // frame 3, moves the body onto the target and lands in frame 4.
    card(20).set_position(vec3{-5.5f - 4 * step_length, 2.8f, 9.95f});
    events(1).pose_card("a", 1, 20);
    ASSERT_EQ(glides(), 1u);
    // The card starts at x = -7.5, and the step pose_card takes itself shows only after frame 1,
    // at -5.5 - 3 * 0.5 = -7.0. Frames 2 to 4 give -6.5, -6.0 and -5.5.
    for (int frame = 1; frame <= 4; ++frame) {
        platform.step();
        EXPECT_NEAR(card(20).position().x, -5.5f - (4 - frame) * step_length, 1e-5f) << frame;
        EXPECT_EQ(glides(), 1u) << "still running after frame " << frame;
    }
    platform.step();
    EXPECT_EQ(glides(), 0u) << "frame 4 measured the card on its target; frame 5's loop test ends the glide";
    EXPECT_EQ(card(20).position(), (vec3{-5.5f, 2.8f, 9.95f}));
}

TEST_F(card_motion_scene, a_glide_to_where_the_card_stands_only_turns_it_and_ends_at_once) {
    events(1).pose_card("a", 1, 20);
    settle();
    const float before = card(20).rotation_z();
    events(1).boolean_rotate = true;
    events(1).pose_card("a", 1, 20);
    EXPECT_EQ(glides(), 0u);
    EXPECT_EQ(card(20).rotation_z(), before == 180.0f ? 0.0f : 180.0f);
    EXPECT_FALSE(events(1).boolean_rotate);
}

TEST_F(card_motion_scene, both_flags_turn_forth_and_back_and_are_both_consumed) {
    const float before = card(20).rotation_z();
    // Two half turns cancel out, so only the cleared flags show that both were used.
    events(1).boolean_rotate = true;
    events(1).re_boolean_rotate = true;
    events(1).pose_card("b", 3, 20);
    EXPECT_EQ(card(20).rotation_z(), before);
    EXPECT_FALSE(events(1).boolean_rotate);
    EXPECT_FALSE(events(1).re_boolean_rotate);
}

TEST_F(card_motion_scene, a_flag_turns_whichever_card_its_component_places_next) {
    const float before21 = card(21).rotation_z();
    const float before22 = card(22).rotation_z();
    events(1).re_boolean_rotate = true;
    events(2).pose_card("c", 2, 22);  // another component: flag untouched
    EXPECT_EQ(card(22).rotation_z(), before22);
    EXPECT_TRUE(events(1).re_boolean_rotate);
    events(1).pose_card("c", 3, 21);
    EXPECT_EQ(card(21).rotation_z(), before21 == 180.0f ? 0.0f : 180.0f);
}

TEST_F(card_motion_scene, glides_stand_still_at_time_scale_zero_and_go_on_afterwards) {
    events(1).pose_card("a", 1, 20);
    settle();
    events(1).pose_card("c", 13, 20);
    platform.step(2);
    const vec3 paused_at = card(20).position();
    // Frames still run at scale 0 but carry no game time, so the glide may neither move nor end.
    platform.eng().set_time_scale(0.0f);
    platform.step(30);
    EXPECT_EQ(card(20).position(), paused_at);
    EXPECT_EQ(glides(), 1u);
    platform.eng().set_time_scale(3.0f);
    settle();
    EXPECT_EQ(card(20).position(), (vec3{-3.8f, -4.8f, 9.35f}));
    EXPECT_EQ(glides(), 0u);
}

TEST_F(card_motion_scene, a_card_placed_again_mid_glide_follows_only_the_new_glide) {
    events(1).pose_card("a", 1, 20);
    settle();
    events(1).pose_card("c", 13, 20);
    platform.step(3);
    // The glide to c13 never reaches its target now, yet it has to end too; that is why the
    // sequences of both components are added up below.
    events(2).pose_card("d", 5, 20);  // another component takes over the same card
    settle();
    EXPECT_EQ(card(20).position(), (vec3{7.62f, 1.0f, 9.75f}));
    EXPECT_EQ(events(1).sequence_count() + events(2).sequence_count(), 0u);
}

TEST_F(card_motion_scene, a_card_held_elsewhere_every_frame_never_ends_its_glide) {
    events(1).pose_card("destroy", 0, 20);
    // The card is held at the origin while its glide heads for the discard spot, so the distance
    // never closes, however long the game settles.
    settle(400);
    EXPECT_EQ(card(20).position(), (vec3{0, 0, 0}));
    EXPECT_EQ(glides(), 1u);
}

TEST_F(card_motion_scene, glides_and_sequences_die_with_their_scene) {
    // Glides to "destroy" do not finish by themselves, so all 49 sequences are sure to be alive
    // when the scene is replaced.
    for (int n = 1; n <= 49; ++n) events(1).pose_card("destroy", 0, n);
    EXPECT_EQ(sequence::live_count(), 49u);
    card_state::reset_card_table();
    platform.eng().load_scene(game_scene_names::scene);
    platform.step();
    // Only the new deal's glides are alive.
    EXPECT_EQ(sequence::live_count(), dealer().sequence_count());
    // Nothing in an empty scene starts a glide, so a sequence still counted here would have
    // outlived its scene.
    platform.eng().register_scene("empty", [](scene&) {});
    platform.eng().load_scene("empty");
    platform.step();
    EXPECT_EQ(sequence::live_count(), 0u);
}

}  // namespace
}  // namespace grumkin
