/*
 * Touches cards in a freshly dealt game and checks what the touch does to the table, to the log
 * and to the sounds. Cards are numbered from 1, while the `card_state` arrays start at 0, so card
 * 18 is index 17. An owner is a seat's row ("a" is the user's, "b" the row the user draws from), a
 * pair spot ("pair_a", "pair_b") or "destroy" for a discarded card. The state is static and shared
 * by all the steps, so a test clears cues and log just before the touch it judges. Positions are
 * read after `settle`.
 */
#include "table/seat_layout.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class card_click : public testing::dealt_game {
protected:
    // The base class has to set up first, since it deals the game; forgetting the sounds
    // afterwards leaves the touches of the test as their only source.
    void SetUp() override {
        dealt_game::SetUp();
        clear_cues();
    }
    void clear_cues() { forget_sounds(); }
    // Asks for three things together because the card number alone proves nothing: it stays at its
    // old value after the card has been put back.
    static bool selected(int n) {
        return card_state::pairing_a_moved && card_state::pairing_a_nu_in_cardarray == n &&
               card_state::card_owner[n - 1] == "pair_a";
    }
};

TEST_F(card_click, while_play_is_stopped_every_touch_only_gives_the_wrong_click_cue) {
    card_state::stop_playing = true;
    // A copy, not a view of the table, so it still shows the state before the touches when it is
    // compared below.
    const auto owners = card_state::card_owner;
    const auto slots = card_state::card_location;
    // An own card, one of row b, the grumkin and one of row c. Card 49 would normally sound the
    // loss cue and card 6 would use up the draw, so these show that the stop is checked before
    // either.
    for (int n : {14, 6, 49, 23}) {
        clear_cues();
        touch(n);
        EXPECT_TRUE(heard(results_names::wrongclick_clip)) << n;
        EXPECT_FALSE(heard(results_names::lost_clip)) << n;
        EXPECT_FALSE(heard(results_names::card_clip)) << n;
    }
    EXPECT_EQ(card_state::card_owner, owners);
    EXPECT_EQ(card_state::card_location, slots);
    EXPECT_TRUE(card_state::can_borrow_one);
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST_F(card_click, selecting_and_putting_back_an_own_card) {
    touch(18);
    EXPECT_TRUE(selected(18));
    // Values go up every four cards: (18 - 1) / 4 + 1 = 5 in whole numbers.
    EXPECT_EQ(card_state::pairing_a_value, 5);
    EXPECT_EQ(card_state::pairing_a_board_location, 3);
    EXPECT_EQ(card_state::card_location[17], 3) << "the selected card remembers its slot";
    settle();
    EXPECT_EQ(card(18).position(), (vec3{-1.5f, -1.0f, 10.0f}));

    touch(18);
    EXPECT_EQ(card_state::card_owner[17], "a");
    EXPECT_EQ(card_state::card_location[17], 3);
    EXPECT_FALSE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::pairing_a_value, 0);
    EXPECT_EQ(card_state::pairing_a_board_location, 0);
    EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 18) << "putting back keeps the card number";
    settle();
    EXPECT_EQ(card(18).position(), (vec3{-3.5f, 2.8f, 9.85f}));

    touch(39);
    EXPECT_TRUE(selected(39)) << "the next own card is selected afresh";
}

TEST_F(card_click, refusals_log_their_lines_and_give_the_wrong_click_cue) {
    struct refusal {
        std::vector<int> before;  // touches that set the case up
        int touched;
        std::string line;
    };
    // The messages count cards from 0, so touching 23 logs "card is 22". In the first case the
    // values differ: card 14 has (14 - 1) / 4 + 1 = 4 and card 46 has (46 - 1) / 4 + 1 = 12.
    const refusal cases[] = {
        {{14}, 46, "error on card click bool card_state.pairing_a_moved True old value 4 new value 12"},
        {{}, 23, "not my card owner is :c\n card is 22"},
        {{}, 37, "not my card owner is :d\n card is 36"},
        {{6}, 45, "not my card owner is :b\n card is 44"},  // the turn's one draw is used up
    };
    for (const auto& c : cases) {
        // The table outlives a case, so it is reset and dealt anew; otherwise the selection or the
        // spent draw of one case would decide the next.
        card_state::reset_card_table();
        start_game_with(2, 3);
        finish_deal();
        for (int n : c.before) touch(n);
        // Cleared after the preparing touches, which have sounds and log lines of their own.
        clear_cues();
        platform.log().clear();
        const auto owners = card_state::card_owner;
        touch(c.touched);
        EXPECT_TRUE(heard(results_names::wrongclick_clip)) << c.line;
        EXPECT_EQ(card_state::card_owner, owners);
        EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{c.line}));
    }
}

TEST_F(card_click, the_grumkin_sounds_the_loss_cue_wherever_it_lies_then_the_table_applies) {
    touch(49);  // in row "a": selected
    EXPECT_TRUE(heard(results_names::lost_clip));
    EXPECT_TRUE(selected(49));
    clear_cues();
    touch(14);  // nothing else has value 13
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    touch(49);
    EXPECT_EQ(card_state::card_owner[48], "a");

    // Only the owner is overwritten, which hands the card to another row without playing a turn.
    // In row c it sounds both cues, loss and refusal. In row b it can still be drawn, since no
    // touch before it has used the turn's draw.
    card_state::card_owner[48] = "c";
    clear_cues();
    touch(49);
    EXPECT_TRUE(heard(results_names::lost_clip));
    EXPECT_TRUE(heard(results_names::wrongclick_clip));

    card_state::card_owner[48] = "b";
    clear_cues();
    touch(49);
    EXPECT_TRUE(heard(results_names::lost_clip));
    EXPECT_EQ(card_state::card_owner[48], "a") << "drawn from b";
}

TEST_F(card_click, drawing_from_b_takes_the_slot_after_row_a_and_closes_row_b) {
    const float before = card(16).rotation_z();
    touch(16);  // 4s, slot 5 of b
    EXPECT_EQ(card_state::card_owner[15], "a");
    // Row a holds slots 1 to 12 after the deal, so the drawn card goes to 13.
    EXPECT_EQ(card_state::card_location[15], 13);
    EXPECT_FALSE(card_state::can_borrow_one);
    EXPECT_FALSE(card_state::must_borrow_card);
    // Which angle shows the face is left open; what is asked is that the card was turned over from
    // where it was.
    EXPECT_EQ(card(16).rotation_z(), before == 180.0f ? 0.0f : 180.0f) << "turned face up";
    std::vector<int> slots;
    for (int n : row("b")) slots.push_back(card_state::card_location[n - 1]);
    // Row b had 12 cards and gave the one on slot 5, so those behind it move up and no gap is
    // left.
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    settle();
    EXPECT_EQ(card(16).position(), (vec3{6.5f, 2.8f, 9.35f}));
}

TEST_F(card_click, a_draw_while_a_card_is_selected_goes_to_a_free_slot_after_the_row) {
    touch(39);  // from slot 9: row a keeps 11 cards, the last of them on slot 12
    touch(16);
    // Counting cards would give 11 + 1 = 12, a slot that is still occupied. The new card has to go
    // behind the last occupied slot.
    EXPECT_EQ(card_state::card_location[15], 13);
    EXPECT_TRUE(selected(39));
}

TEST_F(card_click, the_card_on_the_pair_b_spot_and_discarded_cards_are_refused) {
    touch(14);
    touch(15);  // pair pending: 15 on "pair_b"
    clear_cues();
    platform.log().clear();
    touch(15);
    EXPECT_TRUE(heard(results_names::wrongclick_clip));
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"not my card owner is :pair_b\n card is 14"}));
    // Long enough for the pending pair to be discarded: card 14 is then owned by "destroy", as the
    // next refusal says.
    settle(60);
    platform.log().clear();
    touch(14);
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"not my card owner is :destroy\n card is 13"}));
}

TEST_F(card_click, an_object_that_bears_no_card_name_is_logged) {
    game_object& joker = platform.current().create_object("joker");
    joker.add_collider();
    // With a collider, the touch component and the card list taken from `events(1)`, the object
    // can be tapped like a card; what it lacks is a card's name.
    joker.add_component<Touchevents>().AllCards = events(1).AllCards;
    platform.step();
    platform.log().clear();
    platform.tap("joker");
    platform.step();
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"error OnMouseDown"}));
}

TEST_F(card_click, a_selected_card_whose_slot_was_taken_goes_back_after_the_row) {
    touch(39);  // 10h from slot 9
    // Seat d draws from row "a" while 39 is away and row "a" is laid out again in slots 1 to 10.
    events(1).take_card_from_another_player("d", "a", 0);  // card 1
    // 12 cards, less the selected 39 and the card drawn by seat d, leave 10 on slots 1 to 10. Slot
    // 9, which card 39 remembers, is therefore occupied, and the next free one is 11.
    ASSERT_EQ(row("a").size(), 10u);
    touch(39);
    EXPECT_EQ(card_state::card_location[38], 11) << "slot 9 is taken";
    std::vector<int> slots;
    for (int n : row("a")) slots.push_back(card_state::card_location[n - 1]);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(card_click, a_pair_is_made_with_any_own_card_of_the_value_even_on_the_remembered_slot) {
    touch(14);                    // 4d from slot 1
    // Index 14 is card 15. Its slot now equals the one remembered for the selected card 14, so
    // telling the two apart by slot would mistake this touch for putting card 14 back.
    card_state::card_location[14] = 1;  // 4h now lies on slot 1 after a re-lay
    touch(15);
    EXPECT_EQ(card_state::card_owner[14], "pair_b");
    EXPECT_EQ(card_state::pairing_count_process_1_24, 1);
}

TEST_F(card_click, a_computer_seats_card_on_the_pair_a_spot_is_not_taken_into_row_a) {
    events(1).Play_Ai("d", "a");  // no selection: pairing_a_board_location is 0, like the spot card's slot
    // Play has to be running here, or the touch would be refused for that reason alone and leave
    // no log line to check.
    card_state::stop_playing = false;
    // Finds the card shown on the spot, whichever the computer chose; 0 means none, which no card
    // number can be.
    const int shown = [] {
        for (int n = 1; n <= 49; ++n)
            if (card_state::card_owner[n - 1] == "pair_a") return n;
        return 0;
    }();
    ASSERT_NE(shown, 0);
    platform.log().clear();
    touch(shown);
    EXPECT_EQ(card_state::card_owner[shown - 1], "pair_a");
    EXPECT_EQ(platform.log().lines(),
              (std::vector<std::string>{"not my card owner is :pair_a\n card is " + std::to_string(shown - 1)}));
}

TEST_F(card_click, the_thirteen_card_limit_counts_the_selected_card) {
    touch(16);  // row "a" now holds 13
    // Gives the turn's draw back, so that the refusal below comes from the card limit. With the
    // draw spent, the log would say "not my card owner is :b" instead.
    card_state::can_borrow_one = true;
    touch(14);  // select: 12 in the row, one on the spot
    platform.log().clear();
    touch(6);
    EXPECT_EQ(card_state::card_owner[5], "b");
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"pair your cards"}));
}

}  // namespace
}  // namespace grumkin
