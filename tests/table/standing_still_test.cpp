#include <array>

#include "platform/vec3.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class after_the_end : public testing::dealt_game {};

TEST_F(after_the_end, no_card_moves_once_the_loser_is_named) {
    // The user passes with nothing to draw; d discards the last pair and leaves c holding the
    // grumkin alone. The hand-over under way would run c's and b's turns, and b would draw the grumkin.
    lay_out({{"c", {49}}, {"d", {1, 2}}});
    for (int n = 1; n <= 49; ++n)
        if (card_state::card_owner[n - 1] == "destroy") card(n).set_position({0, 0, 0});
    platform.step();
    press_pass();
    ASSERT_TRUE(step_until([] { return card_state::game_ended; }, 10.0));
    EXPECT_EQ(audioscript::loser_is, "c");
    platform.step(60);  // what was under way when the game ended lands
    std::array<vec3, 49> at{};
    for (int n = 1; n <= 49; ++n) at[n - 1] = card(n).position();
    const vec3 grumkin = card(49).position();

    platform.step(60 * 10);  // 30 s of game time: c's and b's turns
    EXPECT_EQ(card_state::card_owner[48], "c") << "the table stays as it ended";
    EXPECT_TRUE(result_panel_open());
    for (int n = 1; n <= 48; ++n)
        if (card_state::card_owner[n - 1] != "destroy") {
            EXPECT_EQ(card(n).position(), at[n - 1]) << n;
        }
    EXPECT_EQ(card(49).position(), grumkin) << "the grumkin stays at the loser's seat";
}

}  // namespace
}  // namespace grumkin
