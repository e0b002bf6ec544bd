/*
 * Deals cards from the fixed order table and checks who owns each card, in which slot, and when
 * the table starts to accept touches. An order number and a thirteenth-seat number, both counted
 * from 1, go into `start_game_with`. The owner and slot arrays in `card_state` are filled at once,
 * while the card objects glide to their places over later frames. Tests of ownership can therefore
 * read the state directly, but tests of position must settle or step first. The last test steps
 * single frames to pin down when the dealing flag drops.
 */
#include <functional>
#include <optional>

#include "game/deal_orders.h"
#include "game/play_requests.h"
#include "game/refusal.h"
#include "scenes/refusal_hint.h"
#include "table/seat_layout.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class deal_scene : public testing::game_fixture {};

// Order 2 is row 1 of the zero-based table, and seat number 3 means "c". Owners and slots are
// indexed by card number minus one, so entry 32 is card 33, the extra card that lands in slot 13.
TEST_F(deal_scene, order_2_with_the_thirteenth_card_to_c_deals_as_printed) {
    start_game_with(2, 3);
    for (int s = 1; s <= 12; ++s) {
        const int n = deal_orders[1][s - 1];
        EXPECT_EQ(card_state::card_owner[n - 1], "a");
        EXPECT_EQ(card_state::card_location[n - 1], s);
    }
    EXPECT_EQ(row("a"), (std::vector<int>{14, 46, 18, 15, 19, 49, 10, 12, 39, 9, 1, 30}));
    EXPECT_EQ(card_state::card_owner[32], "c");
    EXPECT_EQ(card_state::card_location[32], 13);
    EXPECT_EQ(row("c").size(), 13u);
    EXPECT_EQ(row("b").size(), 12u);
    EXPECT_EQ(row("d").size(), 12u);

    // Slots are known as soon as the deal starts; positions are exact only after the glides end. A
    // leftover sequence on the dealer would mean a glide was never retired.
    settle();
    EXPECT_EQ(card(49).position(), (vec3{-0.5f, 2.8f, 9.71f})) << "the grumkin glides to slot 6 of row a";
    EXPECT_EQ(card(33).position(), (vec3{-3.8f, -4.8f, 9.35f}));
    EXPECT_EQ(dealer().sequence_count(), 0u);
}

TEST_F(deal_scene, only_the_users_cards_are_turned_and_the_deal_makes_no_sound) {
    start_game_with(1, 1);
    // A z rotation of 180 degrees is face up. Turning a card of another seat would show the user a
    // hand that must stay hidden.
    for (int n = 1; n <= 49; ++n)
        EXPECT_EQ(card(n).rotation_z(), card_state::card_owner[n - 1] == "a" ? 180.0f : 0.0f) << n;
    EXPECT_FALSE(audioscript::play_card_sound);
    EXPECT_FALSE(dealer().boolean_rotate);
}

TEST_F(deal_scene, every_deal_gives_twelve_slots_to_each_seat_and_a_thirteenth_to_one) {
    // Seat numbers run 1 to 4, so order 3 gives (3 % 4) + 1 = 4, seat "d", and order 4 wraps round
    // to seat "a".
    for (int order = 1; order <= 49; ++order) {
        // Owners and slots outlive a single game, so each pass clears them before dealing again.
        card_state::reset_card_table();
        start_game_with(order, (order % 4) + 1);
        int thirteens = 0;
        for (const char* seat : {"a", "b", "c", "d"}) {
            // Index 0 catches an owned card that never received a slot, and index 13 the extra
            // card. Counting, not just marking, exposes two cards on one slot.
            std::vector<int> slots(14, 0);
            for (int n = 1; n <= 49; ++n)
                if (card_state::card_owner[n - 1] == seat) ++slots[card_state::card_location[n - 1]];
            for (int s = 1; s <= 12; ++s) EXPECT_EQ(slots[s], 1) << "order " << order << " seat " << seat;
            EXPECT_EQ(slots[0], 0);
            thirteens += slots[13];
        }
        EXPECT_EQ(thirteens, 1) << order;
        EXPECT_LT(card_state::card_location[48], 13) << "the grumkin is never the thirteenth card";
    }
}

// Checks the table itself, without a scene. The first 48 entries form four blocks of twelve, and
// the last entry is the thirteenth card.
TEST(deal_orders_data, every_order_is_a_permutation_and_the_grumkin_spread_is_fixed) {
    int grumkin_in[4] = {0, 0, 0, 0};
    for (int k = 0; k < deal_order_count; ++k) {
        std::vector<int> seen(50, 0);
        for (int c : deal_orders[k]) {
            ASSERT_GE(c, 1);
            ASSERT_LE(c, 49);
            ++seen[c];
        }
        for (int c = 1; c <= 49; ++c) EXPECT_EQ(seen[c], 1) << "order " << k + 1 << " card " << c;
        // Keeps the grumkin out of the last entry, which is why it can be searched for among the
        // first 48 below.
        EXPECT_NE(deal_orders[k][48], 49) << k + 1;
        // The block is the position divided by 12: order 1 has the grumkin at index 12, so block
        // 1, and order 49 at index 6, so block 0. The four totals, 12 + 15 + 12 + 10, add up to
        // the 49 orders.
        for (int p = 0; p < 48; ++p)
            if (deal_orders[k][p] == 49) ++grumkin_in[p / 12];
    }
    EXPECT_EQ(grumkin_in[0], 12);
    EXPECT_EQ(grumkin_in[1], 15);
    EXPECT_EQ(grumkin_in[2], 12);
    EXPECT_EQ(grumkin_in[3], 10);
    EXPECT_EQ(deal_orders[0][12], 49);
    EXPECT_EQ(deal_orders[0][48], 10);
    EXPECT_EQ(deal_orders[48][6], 49);
    EXPECT_EQ(deal_orders[48][48], 41);
}

TEST_F(deal_scene, the_thirteenth_seat_is_drawn_uniformly) {
    start_game();
    int counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const std::string s = dealer().owner_of_13th_card();
        ASSERT_EQ(s.size(), 1u);
        ASSERT_TRUE(s[0] >= 'a' && s[0] <= 'd') << s;
        ++counts[s[0] - 'a'];
    }
    // With 4000 draws over four seats the mean is 1000 and the standard deviation about 27, so a
    // margin of 150 hardly ever fails for a uniform draw yet still catches a clear bias.
    for (int c : counts) EXPECT_NEAR(c, 1000, 150);
}

}  // namespace
}  // namespace grumkin

namespace grumkin {
namespace {

class deal_window : public testing::game_fixture {
protected:
    // A card whose owner is not a seat, or whose slot has no point, counts as not landed, so the
    // empty optional is never dereferenced.
    bool every_card_on_its_slot() {
        for (int n = 1; n <= 49; ++n) {
            const auto seat = seat_layout::seat_index(card_state::card_owner[n - 1]);
            const auto slot = seat ? seat_layout::slot_point(*seat, card_state::card_location[n - 1]) : std::nullopt;
            if (!slot || !(card(n).position() == *slot)) return false;
        }
        return true;
    }
    refusal_kind hint_shown() {
        return platform.current().find(game_scene_names::hint)->get_component<refusal_hint>()->shown();
    }
};

TEST_F(deal_window, touches_and_the_pass_are_refused_until_the_last_dealt_card_has_landed) {
    start_game_with(2, 1);  // row "a" gets 13 cards, seat "b" 12
    ASSERT_TRUE(card_state::cards_being_dealt);
    struct touch_case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> log;
    };
    const std::vector<std::string> dealing = {Touchevents::still_dealing_line};
    const std::vector<std::string> dealing_pass = {Touchevents::still_dealing_line, "Wait other players"};
    const touch_case cases[] = {
        {"an own card", [this] { touch(14); }, dealing},
        {"a card of seat b", [this] { touch(6); }, dealing},
        {"the grumkin", [this] { touch(49); }, dealing},
        {"the pass",
         [this] {
             // Called as the control calls it, to see the flags before the frame's servers take them.
             events(1).pass_the_turn();
             EXPECT_TRUE(play_requests::check_internet) << "a refused pass still asks for the probe";
             EXPECT_TRUE(play_requests::ads_show_intra);
             platform.step();
         },
         dealing_pass},
    };
    // Log, sounds and request flags are cleared before each act, so that a case cannot pass on
    // what an earlier one left behind. The cases share one deal, which has to outlast them all;
    // hence the check that dealing is still on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(card_state::cards_being_dealt);
        const auto owners = card_state::card_owner;
        platform.log().clear();
        forget_sounds();
        play_requests::check_internet = play_requests::ads_show_intra = false;
        c.act();
        EXPECT_EQ(platform.log().lines(), c.log);
        EXPECT_TRUE(heard(results_names::wrongclick_clip));
        EXPECT_EQ(hint_shown(), refusal_kind::still_dealing);
        EXPECT_EQ(card_state::card_owner, owners) << "no card moves";
        EXPECT_FALSE(card_state::pairing_a_moved);
        EXPECT_TRUE(card_state::can_borrow_one) << "the turn's draw is still there";
        EXPECT_FALSE(card_state::stop_playing);
        EXPECT_EQ(card_state::pass_clicked, 0);
    }
    EXPECT_FALSE(card_state::must_borrow_card) << "the first turn's pass needs no draw, dealing or not";

    // The pause works during the deal, and the deal goes on once play does.
    platform.tap(game_scene_names::pause_control);
    platform.step();
    ASSERT_TRUE(platform.current().find(game_scene_names::pause_panel)->active_self());
    platform.step(30);
    EXPECT_TRUE(card_state::cards_being_dealt) << "the glides stand still while paused";
    platform.tap(game_scene_names::continue_game);
    platform.step();

    // The window stays open while any card is on its way and closes as the last glide ends, which
    // sees the card at rest in the frame after its last step.
    int landed_at = -1;
    // If the cards first lie on their slots in frame 57, the flag may still be set then but must
    // be down after frame 58; otherwise the loop enters frame 59 and fails. A flag that drops
    // before the cards land fails too, and 300 frames bound the wait.
    for (int frame = 0; frame < 300 && card_state::cards_being_dealt; ++frame) {
        platform.step();
        if (landed_at < 0 && every_card_on_its_slot()) landed_at = frame;
        if (landed_at < 0) {
            ASSERT_TRUE(card_state::cards_being_dealt) << "frame " << frame;
        } else {
            ASSERT_LE(frame, landed_at + 1) << "closes once the cards lie still";
        }
    }
    ASSERT_GE(landed_at, 0);
    ASSERT_FALSE(card_state::cards_being_dealt);
    touch(14);
    EXPECT_EQ(card_state::card_owner[13], "pair_a") << "the hand plays once it is seen";
}
}  // namespace
}  // namespace grumkin
