#include <array>

#include "platform/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/vec3.h"
#include "scenes/table_marks.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class after_the_end : public testing::dealt_game {
protected:
    void SetUp() override {
        set_screen_size(800, 480);
        dealt_game::SetUp();
    }
};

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

    // The loser's row stays marked, clear of the result panel's box.
    const auto& marks = *platform.current().find(game_scene_names::marks)->get_component<table_marks>();
    EXPECT_EQ(marks.loser_seat(), 2);
    EXPECT_EQ(marks.seat_on_turn(), table_marks::no_seat);
    const vec2 screen{static_cast<float>(screen_width()), static_cast<float>(screen_height())};
    const rect band = *table_marks::row_band(*camera::main(platform.current()), 2, screen);
    const rect box = platform.current().find(game_scene_names::result_box_name)->get_component<rect_transform>()->screen_rect();
    EXPECT_TRUE(box.y >= band.y + band.h) << "the box lies under row c";
}

}  // namespace
}  // namespace grumkin
