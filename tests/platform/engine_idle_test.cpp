/*
 * Checks what the engine tells a frame loop that wants to sleep: how many real seconds remain
 * until a timed sequence wait ends, and whether something asked to stay awake. One component
 * supplies a sequence with a timed wait and one without. A headless platform steps the engine by a
 * fixed 0.1 s, so the expected numbers follow from the step count and the time scale.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"

namespace grumkin {
namespace {

class sleeper final : public component {
public:
    sequence wait_then_frames(double seconds) {
        co_await wait_seconds(seconds);
        while (true) co_await next_frame();
    }
    sequence frames_only() {
        while (true) co_await next_frame();
    }
};

/// What the frame loop asks before it sleeps: when the scene's next timed wait ends, in real time.
class next_wake : public ::testing::Test {
protected:
    headless_platform platform{0.1f};
    sleeper* s = nullptr;
    void SetUp() override {
        platform.eng().register_scene("idle", [this](scene& sc) { s = &sc.create_object("o").add_component<sleeper>(); });
        platform.eng().load_scene("idle");
        // A load takes effect at a frame boundary, so s stays null until this step has built the
        // scene.
        platform.step();
    }
};

TEST_F(next_wake, a_timed_wait_is_due_in_real_seconds_at_the_time_scale) {
    EXPECT_FALSE(platform.eng().seconds_to_next_wake()) << "nothing waits";
    s->start_sequence(s->frames_only());
    EXPECT_FALSE(platform.eng().seconds_to_next_wake()) << "a frame-by-frame sequence names no time";

    platform.eng().set_time_scale(3.0f);
    s->start_sequence(s->wait_then_frames(6.0));
    ASSERT_TRUE(platform.eng().seconds_to_next_wake());
    EXPECT_NEAR(*platform.eng().seconds_to_next_wake(), 2.0, 1e-6) << "6 s of game time at scale 3";
    platform.step(5);  // 0.5 s real, 1.5 s game
    // Of the 6 game seconds, 4.5 are left, and 4.5 / 3 gives 1.5 real seconds.
    EXPECT_NEAR(*platform.eng().seconds_to_next_wake(), 1.5, 1e-5);

    platform.eng().set_time_scale(0.0f);
    EXPECT_FALSE(platform.eng().seconds_to_next_wake()) << "a paused clock wakes nothing";
    platform.eng().set_time_scale(3.0f);
    // 15 frames of 0.3 game seconds cover the 4.5 that were left before the pause.
    platform.step(15);
    EXPECT_FALSE(platform.eng().seconds_to_next_wake()) << "the wait is over; only frame waits are left";
}

TEST_F(next_wake, keeping_awake_lasts_the_frame_it_is_asked_in) {
    EXPECT_FALSE(platform.eng().keep_awake_requested());
    platform.eng().keep_awake();
    EXPECT_TRUE(platform.eng().keep_awake_requested());
    platform.step();
    EXPECT_FALSE(platform.eng().keep_awake_requested());
}

}  // namespace
}  // namespace grumkin
