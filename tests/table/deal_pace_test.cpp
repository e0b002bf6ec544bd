/*
 * Watches one opening deal for 150 frames and checks its order and its speed. It notes for each
 * card the first frame in which it is off the deck and the first in which it stands exactly on its
 * slot, then goes through these frames in the order of the deal.
 */
#include <array>

#include "game/deal_orders.h"
#include "table/seat_layout.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class deal_pace : public testing::game_fixture {};

TEST_F(deal_pace, the_pack_leaves_card_after_card_in_the_deals_order_and_is_dealt_in_about_a_second) {
    start_game_with(2, 3);  // the first frame deals
    const deal_order& order = deal_orders[1];
    std::array<int, 49> left_at{}, landed_at{};
    left_at.fill(-1);
    landed_at.fill(-1);
    // Positions are read before the step, so frame 1 is the table as start_game_with left it.
    for (int frame = 1; frame <= 150; ++frame) {
        for (int n = 1; n <= 49; ++n) {
            const vec3 p = card(n).position();
            if (left_at[n - 1] < 0 && !(p == deck_point)) left_at[n - 1] = frame;
            const auto slot = seat_layout::slot_point(*seat_layout::seat_index(card_state::card_owner[n - 1]), card_state::card_location[n - 1]);
            if (landed_at[n - 1] < 0 && slot && p == *slot) landed_at[n - 1] = frame;
        }
        platform.step();
    }
    int last_left = 0, last_landed = 0;
    for (int p = 0; p < 49; ++p) {
        const int n = order[p];
        ASSERT_GE(left_at[n - 1], 0) << n;
        // Neighbours may leave in the same frame; the check after the loop keeps the whole pack
        // from doing so.
        EXPECT_GE(left_at[n - 1], last_left) << "position " << p + 1 << " leaves after the one before it";
        last_left = left_at[n - 1];
        ASSERT_GE(landed_at[n - 1], 0) << n;
        last_landed = std::max(last_landed, landed_at[n - 1]);
    }
    EXPECT_GT(left_at[order[48] - 1] - left_at[order[0] - 1], 50) << "not all at once";
    // Frames of 1/60 s of real time: the whole pack lands in 1 to 1.5 s.
    EXPECT_GE(last_landed, 60);
    EXPECT_LE(last_landed, 90);
}

}  // namespace
}  // namespace grumkin
