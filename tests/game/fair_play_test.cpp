#include <set>

#include "game/table_invariants.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class fair_play : public testing::dealt_game {
protected:
    std::vector<game_object*> card_objects() {
        std::vector<game_object*> out;
        for (int n = 1; n <= 49; ++n) out.push_back(&card(n));
        return out;
    }
    std::vector<std::string> broken() {
        return broken_table_rules(card_state::table, table_facts::live(card_objects(), audioscript::loser_is));
    }
    /// Slot -> card of row "a"; fails the test on a slot held twice.
    void expect_one_card_a_slot() {
        std::set<int> slots;
        for (int n = 1; n <= 49; ++n) {
            if (card_state::card_owner[n - 1] != "a") continue;
            EXPECT_TRUE(slots.insert(card_state::card_location[n - 1]).second)
                << "card " << n << " on slot " << card_state::card_location[n - 1] << " held twice";
        }
    }
};

TEST_F(fair_play, a_pass_with_the_grumkins_partner_selected_lets_d_draw_either_card) {
    // The user holds the grumkin and a 7 and selects the 7: "d" must still pick blindly between them.
    std::set<int> drawn_by_d;
    for (std::uint64_t seed = 1; seed <= 16 && drawn_by_d.size() < 2; ++seed) {
        SCOPED_TRACE(seed);
        platform.eng().random().seed_with(seed);
        card_state::reset_card_table();
        lay_out({{"a", {25, 49}}, {"d", {13, 17, 21}}, {"c", {29, 33}}, {"b", {37, 41}}});
        settle(1);
        touch(25);
        press_pass();
        settle(20);  // "d" draws at 0.5 s
        const int taken = card_state::card_owner[24] == "d" ? 25 : card_state::card_owner[48] == "d" ? 49 : 0;
        ASSERT_NE(taken, 0) << "d drew one of the user's two cards";
        drawn_by_d.insert(taken);
        if (taken == 25) {
            // The selection ends with its card gone, and the card is not the user's any more.
            EXPECT_FALSE(card_state::pairing_a_moved);
            EXPECT_EQ(card_state::pairing_a_value, 0);
            EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 0);
            EXPECT_EQ(card_state::card_owner[48], "a");
        } else {
            EXPECT_TRUE(card_state::pairing_a_moved);
            EXPECT_EQ(card_state::card_owner[24], "pair_a");
        }
        settle(60);
        EXPECT_FALSE(face_shows(&card(taken))) << "d's cards lie face down";
        EXPECT_TRUE(face_shows(&card(taken == 25 ? 49 : 25))) << "the user's card is still shown";
        settle(22 * 20);
    }
    EXPECT_EQ(drawn_by_d, (std::set<int>{25, 49}));
}

TEST_F(fair_play, a_grumkin_selected_at_the_last_discard_makes_a_the_loser) {
    lay_out({{"a", {49}}, {"d", {1, 2}}});
    settle(1);
    touch(49);
    press_pass();  // "d" holds a pair: it discards the last one and draws nothing
    ASSERT_TRUE(step_until([&] { return result_panel_open(); }, 10.0));
    EXPECT_EQ(audioscript::loser_is, "a");
    EXPECT_TRUE(platform.log().contains("Only grumkin a Loses ...."));
    EXPECT_EQ(broken(), std::vector<std::string>{});
}

TEST_F(fair_play, a_draw_with_a_card_selected_from_slot_3_leaves_every_slot_of_row_a_with_one_card) {
    // Deal order 2: row "a" is 14, 46, 18, 15, 19, 49, 10, 12, 39, 9, 1, 30; card 6 is in slot 1 of "b".
    ASSERT_EQ(card_state::card_location[17], 3);
    touch(18);
    touch(6);
    EXPECT_EQ(card_state::card_owner[5], "a");
    EXPECT_EQ(card_state::card_location[5], 13) << "the slot after the row's last card, slot 12 being held";
    settle(60);
    expect_one_card_a_slot();
    EXPECT_EQ(broken(), std::vector<std::string>{});

    // "d" draws from "a", which lays row "a" out again in slots 1 upwards while 18 is away.
    events(1).take_card_from_another_player("d", "a", 0);
    settle(60);
    expect_one_card_a_slot();
    touch(18);  // back into the row: its remembered slot 3 is taken now
    EXPECT_FALSE(card_state::pairing_a_moved);
    settle(60);
    expect_one_card_a_slot();
    EXPECT_EQ(broken(), std::vector<std::string>{});
}

TEST_F(fair_play, a_put_back_finds_a_free_slot_when_the_row_is_full_past_the_remembered_one) {
    // Twelve cards in row "a" on slots 1 to 12 plus the selection from slot 5; "d" lays the row out again
    // and the user draws a thirteenth card: every slot is held when the selected card comes back.
    lay_out({{"a", {1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 45}}, {"b", {49, 2}}});
    settle(1);
    touch(17);  // slot 5
    events(1).auto_arrange_board("a");  // 11 cards into slots 1 to 11: slot 5 is taken
    touch(49);  // the draw takes slot 12, keeping 13 free
    ASSERT_EQ(card_state::card_owner[48], "a");
    EXPECT_EQ(card_state::card_location[48], 12);
    touch(17);
    EXPECT_EQ(card_state::card_location[16], 13);
    settle(60);
    expect_one_card_a_slot();
}

TEST_F(fair_play, touches_in_the_frame_of_a_restart_do_not_carry_into_the_next_game) {
    // Found by the hand that touches anything: a back key (a pause) or a pass in the frame of the
    // restart control left play stopped for good in the new game.
    for (const bool back : {true, false}) {
        SCOPED_TRACE(back ? "the back key" : "a pass");
        platform.tap(game_scene_names::pause_control);
        platform.step();
        ASSERT_TRUE(card_state::stop_playing);
        platform.tap(game_scene_names::restart);
        if (back) platform.eng().press_back();
        platform.tap(game_scene_names::pass_control);
        platform.step();
        platform.step();  // the new scene deals
        ASSERT_EQ(held_by("a") + held_by("b") + held_by("c") + held_by("d"), 49);
        EXPECT_FALSE(card_state::stop_playing);
        EXPECT_EQ(card_state::pass_clicked, 0);
        EXPECT_EQ(platform.eng().time_scale(), card_state::game_time_scale);
        finish_deal();
        const int own = row("a").front();
        touch(own);
        EXPECT_EQ(card_state::card_owner[own - 1], "pair_a") << "the user plays the new game";
        touch(own);
    }
}

TEST_F(fair_play, the_table_rules_name_each_broken_invariant) {
    // A table at rest as a deal leaves it, then one fault at a time.
    settle(60);
    ASSERT_EQ(broken(), std::vector<std::string>{});
    struct fault {
        const char* what;
        std::function<void()> harm;
        const char* first_line;
    };
    const std::vector<fault> faults = {
        {"two cards on one slot", [] { card_state::card_location[45] = 1; }, "card 14 and card 46 share slot 1 of row a"},
        {"a computer seat's card face up", [this] { card(6).rotate_z(180.0f); }, "card 6 of row b lies face up"},
        {"a card of the user's face down", [this] { card(14).rotate_z(180.0f); }, "card 14 of row a lies face down"},
        {"a draw due and none allowed",
         [] {
             card_state::can_borrow_one = false;
             card_state::must_borrow_card = true;
         },
         "a draw is due but none is allowed"},
        {"a pass counter no game reaches", [] { card_state::pass_clicked = 2147483647; },
         "pass counter 2147483647 out of range"},
        {"pairs counted that are not discarded", [] { card_state::pairing_count_process_1_24 = 2; },
         "pair counter 2 with 0 cards discarded"},
        {"a selection with its card in the row", [] {
             card_state::pairing_a_moved = true;
             card_state::pairing_a_value = 4;
             card_state::pairing_a_board_location = 1;
             card_state::pairing_a_nu_in_cardarray = 14;
         },
         "the selected card is not on the pairing spot"},
        {"a half pair on the spots", [] { card_state::card_owner[5] = "pair_b", card_state::card_location[5] = 0; },
         "0 cards on the first pairing spot and 1 on the second"},
        {"an end with no seat losing",
         [] {
             card_state::game_ended = true;
             audioscript::loser_is = "pair_a";
         },
         "the game ended with loser pair_a"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const auto owners = card_state::card_owner;
        const auto slots = card_state::card_location;
        std::vector<float> turns;
        for (int n = 1; n <= 49; ++n) turns.push_back(card(n).rotation_z());
        f.harm();
        const auto lines = broken();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), f.first_line);
        card_state::card_owner = owners;
        card_state::card_location = slots;
        for (int n = 1; n <= 49; ++n) card(n).rotate_z(turns[n - 1] - card(n).rotation_z());
        card_state::can_borrow_one = card_state::must_borrow_card = true;
        card_state::pass_clicked = card_state::pairing_count_process_1_24 = 0;
        card_state::pairing_a_moved = false;
        card_state::pairing_a_value = card_state::pairing_a_board_location = card_state::pairing_a_nu_in_cardarray = 0;
        card_state::game_ended = false;
        audioscript::loser_is = "nomad";
        ASSERT_EQ(broken(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace grumkin
