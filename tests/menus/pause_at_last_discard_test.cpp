#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

class pause_at_last_discard : public testing::game_fixture {
protected:
    /// A new game down to its last pair, which the user lays on the spots: 2 s later it is discarded and
    /// "b" is left with the grumkin.
    void deal_and_pair_the_last_pair() {
        reset_process_state();
        start_game_with(2, 3);
        settle();
        lay_out({{"a", {1, 2}}, {"b", {49}}});
        touch(1);
        touch(2);
    }
};

// The frame in which the pause is taken runs on a clock that has already moved on; the waits it made due
// must still stand still, or the game ends behind the pause panel with play let loose.
TEST_F(pause_at_last_discard, a_pause_in_the_frame_the_last_pair_goes_holds_the_end_until_play_goes_on) {
    deal_and_pair_the_last_pair();
    int frames = 0;
    while (!card_state::game_ended && frames < 1000) {
        platform.step();
        ++frames;
    }
    ASSERT_LT(frames, 1000);
    // The pause lands a few frames before, in, and after the frame of the discard.
    for (int pause_in = frames - 2; pause_in <= frames + 1; ++pause_in) {
        SCOPED_TRACE("paused in frame " + std::to_string(pause_in));
        deal_and_pair_the_last_pair();
        platform.step(pause_in - 1);
        const bool ended_before = card_state::game_ended;
        platform.eng().press_back();
        platform.step();
        EXPECT_EQ(card_state::game_ended, ended_before) << "nothing ends while paused";
        EXPECT_TRUE(card_state::stop_playing) << "paused";
        platform.step(30);
        EXPECT_TRUE(card_state::stop_playing) << "still paused";

        platform.tap(game_scene_names::continue_game);
        platform.step();
        EXPECT_TRUE(step_until([&] { return result_panel_open(); }, 3.0)) << "the game ends once play goes on";
        EXPECT_EQ(audioscript::loser_is, "b");
    }
}

}  // namespace
}  // namespace grumkin
