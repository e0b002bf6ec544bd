/*
 * Moves single cards between seats, by a direct call or by a tap on a card of "b", and checks the
 * new owner, the slot, the facing and the flags left behind. The component that carries out a draw
 * holds the turn flags itself, so they must be down again afterwards or they would affect the next
 * card it places.
 */
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class drawing : public testing::dealt_game {
protected:
    static float turned(float r) { return r == 180.0f ? 0.0f : 180.0f; }
};

// Only draws that cross between the user's open row and a hidden one change the facing: "a" turns
// its card up and "d" turns the user's card down. The last argument is a zero-based card index, so
// 19 is card 20.
TEST_F(drawing, each_taker_turns_the_drawn_card_its_own_way) {
    struct draw_case {
        const char* taker;
        const char* giver;
        bool face_turns;  // net turn of 180 degrees
    };
    const draw_case cases[] = {{"a", "b", true}, {"d", "a", true}, {"c", "d", false}, {"b", "c", false}};
    for (const auto& c : cases) {
        lay_out({{c.giver, {20, 24}}, {c.taker, {1}}});
        const float before = card(20).rotation_z();
        events(7).take_card_from_another_player(c.taker, c.giver, 19);
        EXPECT_EQ(card_state::card_owner[19], c.taker);
        EXPECT_EQ(card_state::card_location[19], 2);
        EXPECT_EQ(card(20).rotation_z(), c.face_turns ? turned(before) : before) << c.taker;
        EXPECT_FALSE(events(7).boolean_rotate);
        EXPECT_FALSE(events(7).re_boolean_rotate);
        EXPECT_EQ(card_state::card_location[23], 1) << "the giver's row closes up";
    }
}

TEST_F(drawing, a_full_row_refuses_the_draw_and_leaves_no_turn_flag_behind) {
    // The deal left twelve cards in row "a"; moving card 6 there by hand fills slot 13.
    card_state::card_owner[5] = "a";  // row "a" now holds 13
    card_state::card_location[5] = 13;
    platform.log().clear();
    platform.tap(card_state::card_name[44]);
    platform.step();
    EXPECT_EQ(card_state::card_owner[44], "b");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"pair your cards"}));
    EXPECT_FALSE(card_state::can_borrow_one) << "the allowance is spent";
    EXPECT_FALSE(card_state::must_borrow_card) << "so the turn can be passed";
    EXPECT_FALSE(events(45).boolean_rotate);
    EXPECT_FALSE(events(45).re_boolean_rotate);

    const float before = card(2).rotation_z();
    // Places card 2 through the component of the refused card 45, where a stale flag would show as
    // a turn.
    events(45).pose_card("b", 12, 2);
    EXPECT_EQ(card(2).rotation_z(), before) << "the next card this component places is not turned";
}

TEST_F(drawing, drawing_the_last_card_of_b_leaves_nothing_to_borrow) {
    lay_out({{"a", {1, 5}}, {"b", {9}}, {"c", {13}}, {"d", {17}}});
    EXPECT_TRUE(events(1).b_player_has_cards_to_borrow());
    platform.tap(card_state::card_name[8]);
    platform.step();
    EXPECT_EQ(card_state::card_owner[8], "a");
    EXPECT_EQ(card_state::card_location[8], 3);
    EXPECT_FALSE(events(1).b_player_has_cards_to_borrow());
}

TEST_F(drawing, a_computer_seat_at_thirteen_cards_is_refused_and_a_spot_card_does_not_count) {
    std::vector<int> thirteen = {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45, 49};
    lay_out({{"d", thirteen}, {"a", {2, 6}}});
    platform.log().clear();
    events(3).take_card_from_another_player("d", "a", 1);
    EXPECT_EQ(card_state::card_owner[1], "a");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"pair your cards"}));
    // Twelve cards remain in row "d", so a slot taken as count plus one would be 13, where card 49
    // already lies.
    card_state::card_owner[0] = "pair_a";
    events(3).take_card_from_another_player("d", "a", 1);
    EXPECT_EQ(card_state::card_owner[1], "d");
    EXPECT_EQ(card_state::card_location[1], 1) << "the slot the spot card left, not the taken slot 13";
}

}  // namespace
}  // namespace grumkin
