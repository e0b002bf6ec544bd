/*
 * Fixes the order of work inside an engine frame and the lifetime of what runs in it. Components
 * append to one shared trace, and the tests compare it after stepping a headless platform by 0.5 s
 * a frame. The order they expect is scene load at a frame boundary, start, touches, updates,
 * resumed sequences, then late updates, with the later stages skipped once another scene has been
 * asked for. Further tests cover the time scale, physics moves, load counting and the random
 * source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/button.h"

namespace grumkin {
namespace {

// Shared by the components of this file, so the fixture empties it before a test. Tests clear it
// again to look at a single step.
std::vector<std::string> trace;

// Writes a tagged line for each callback it gets, which turns call order into a list that can be
// compared.
class probe final : public component {
public:
    explicit probe(std::string tag) : tag_(std::move(tag)) {}
    void awake() override { trace.push_back(tag_ + " awake"); }
    void start() override { trace.push_back(tag_ + " start"); }
    void update() override { trace.push_back(tag_ + " update"); }
    void on_mouse_down() override { trace.push_back(tag_ + " touched"); }

    // Leaves a mark on both sides of a timed wait and a frame wait, so the trace shows how far the
    // sequence has come and in which frame it went on.
    sequence ticker(double wait) {
        trace.push_back(tag_ + " step 0");
        co_await wait_seconds(wait);
        trace.push_back(tag_ + " step 1");
        co_await next_frame();
        trace.push_back(tag_ + " step 2");
    }

private:
    std::string tag_;
};

struct engine_fixture : ::testing::Test {
    headless_platform platform{0.5f};
    void SetUp() override { trace.clear(); }
};

TEST_F(engine_fixture, components_awake_at_build_start_before_first_update_in_creation_order) {
    platform.eng().register_scene("s", [](scene& s) {
        s.create_object("one").add_component<probe>("one");
        s.create_object("two").add_component<probe>("two");
    });
    platform.eng().load_scene("s");
    EXPECT_TRUE(trace.empty()) << "the load waits for a frame boundary";
    platform.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"one awake", "two awake", "one start", "two start", "one update",
                                               "two update"}));
    trace.clear();
    // An inactive object stays in the scene but gets no updates, so just the second one reports
    // below.
    platform.current().find("one")->set_active(false);
    platform.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"two update"}));
}

TEST_F(engine_fixture, sequences_start_eagerly_wait_in_game_time_and_resume_in_start_order) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o").add_component<probe>("p"); });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    platform.eng().set_time_scale(2.0f);  // 1 game second per frame
    a.start_sequence(a.ticker(2.0));
    a.start_sequence(a.ticker(2.0));
    // Step 0 is in the trace although no frame has run since: start_sequence itself runs the body
    // up to its first wait.
    EXPECT_EQ(trace.back(), "p step 0");
    trace.clear();
    platform.step();
    // One frame has given 1 of the 2 game seconds, so both sequences still wait.
    EXPECT_EQ(trace, (std::vector<std::string>{"p update"}));
    trace.clear();
    platform.step();  // 2 s of game time have passed
    // The waits end in this frame, and the sequences resume after the component updates, not
    // before them.
    EXPECT_EQ(trace, (std::vector<std::string>{"p update", "p step 1", "p step 1"}));
    trace.clear();
    platform.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p update", "p step 2", "p step 2"}));
    // Both bodies have run to their end, and a finished sequence no longer counts for its
    // component.
    EXPECT_EQ(a.sequence_count(), 0u);
}

TEST_F(engine_fixture, waits_stand_still_at_time_scale_zero) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o").add_component<probe>("p"); });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    a.start_sequence(a.ticker(0.5));
    platform.eng().set_time_scale(0.0f);
    trace.clear();
    // Ten frames are 5 real seconds, ten times the wait, but they add no game time.
    platform.step(10);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p step 1"), 0);
    platform.eng().set_time_scale(1.0f);
    // A single frame of 0.5 s at scale 1 completes the whole wait.
    platform.step();
    EXPECT_EQ(trace.back(), "p step 1");
}

/// Stops the clock in its update of the frame it is told to, as a pause control does.
class pauser final : public component {
public:
    void update() override {
        // The flag is cleared right below, so the clock is stopped once and the test can start it
        // again without being overruled in the next update.
        if (pause_now) engine::get().set_time_scale(0.0f);
        pause_now = false;
    }
    bool pause_now = false;
};

/// Records, after the frame's sequences, what it saw: the last stage of the trace.
class late_watcher final : public component {
public:
    // Copies the last trace entry into its own, so the line itself proves what ran just before. An
    // empty trace must be caught first, because back() on an empty vector is undefined.
    void late_update() override { trace.push_back("late " + (trace.empty() ? std::string() : trace.back())); }
};

TEST_F(engine_fixture, a_pause_in_the_frame_a_wait_ends_holds_it_until_the_clock_runs_again) {
    platform.eng().register_scene("s", [](scene& s) {
        s.create_object("o").add_component<probe>("p");
        s.create_object("pauser").add_component<pauser>();
    });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    a.start_sequence(a.ticker(0.5));  // due in the next frame of 0.5 s
    // The update that stops the clock runs before sequences resume in the same frame. The wait
    // would have ended in that frame, so this tests which of the two wins.
    platform.current().find("pauser")->get_component<pauser>()->pause_now = true;
    trace.clear();
    platform.step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p step 1"), 0) << "the pause came first in this frame";
    platform.step(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p step 1"), 0);
    platform.eng().set_time_scale(1.0f);
    // The held wait ends in the first frame after the clock runs again; the paused frames have
    // neither lost nor cancelled it.
    platform.step();
    EXPECT_EQ(trace.back(), "p step 1");
}

/// Asks for another scene in its update of the frame it is told to.
class leaver final : public component {
public:
    // Asks for the load in the middle of a frame, while the rest of that frame's work is still to
    // come.
    void update() override {
        if (leave_now) engine::get().load_scene("t");
        leave_now = false;
    }
    bool leave_now = false;
};

TEST_F(engine_fixture, late_updates_come_after_the_frames_sequences_and_not_in_a_scene_being_left) {
    platform.eng().register_scene("s", [](scene& s) {
        s.create_object("o").add_component<probe>("p");
        s.create_object("leaver").add_component<leaver>();
        s.create_object("late").add_component<late_watcher>();
    });
    // The scene is empty, so nothing built by the load can add to the trace.
    platform.eng().register_scene("t", [](scene&) {});
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    a.start_sequence(a.ticker(0.5));
    trace.clear();
    platform.step();
    // The wait of 0.5 s ends in this frame, and the late update sees the sequence's line as the
    // last one, so it ran after it.
    EXPECT_EQ(trace, (std::vector<std::string>{"p update", "p step 1", "late p step 1"}));

    // The sequence now waits for its next frame and would log step 2 in this one, had the scene
    // not been left.
    platform.current().find("leaver")->get_component<leaver>()->leave_now = true;
    trace.clear();
    platform.step();
    EXPECT_EQ(trace, (std::vector<std::string>{"p update"})) << "neither the sequence nor the late update runs";
    EXPECT_EQ(platform.current().name(), "t");
}

TEST_F(engine_fixture, sequences_die_with_their_scene_and_the_time_scale_survives) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o").add_component<probe>("p"); });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    // 100 game seconds are far more than the test runs, so the sequences can end only by being
    // destroyed with their scene.
    a.start_sequence(a.ticker(100.0));
    a.start_sequence(a.ticker(100.0));
    // The count is asked of the sequence type, not of a component, so it can still be read after
    // the owner is gone.
    EXPECT_EQ(sequence::live_count(), 2u);
    platform.eng().set_time_scale(3.0f);
    // After the next step the reference a is dangling, because the reload destroys its object. It
    // must not be used from there on.
    platform.eng().load_scene("s");
    platform.step();
    EXPECT_EQ(sequence::live_count(), 0u);
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);
}

TEST_F(engine_fixture, a_stopped_sequence_never_resumes) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o").add_component<probe>("p"); });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    auto ref = a.start_sequence(a.ticker(0.1));
    EXPECT_TRUE(a.sequence_running(ref));
    a.stop_sequence(ref);
    EXPECT_FALSE(a.sequence_running(ref));
    // Stopping destroys the sequence at once, with no frame in between.
    EXPECT_EQ(sequence::live_count(), 0u);
    trace.clear();
    // Three frames are 1.5 s, well past the 0.1 s wait, so a sequence still alive would have
    // logged step 1.
    platform.step(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p step 1"), 0);
}

TEST_F(engine_fixture, body_moves_land_at_the_next_physics_step_but_not_at_time_scale_zero) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o").add_body(); });
    platform.eng().load_scene("s");
    platform.step();
    game_object& o = *platform.current().find("o");
    // This records a target; the object's position stays as it was until a physics step applies
    // it.
    o.body()->move_position({1, 2, 3});
    EXPECT_EQ(o.position(), (vec3{0, 0, 0}));
    platform.eng().set_time_scale(0.0f);
    platform.step();
    EXPECT_EQ(o.position(), (vec3{0, 0, 0}));
    platform.eng().set_time_scale(1.0f);
    // The move asked for before the pause is still pending and lands now. A paused frame delays it
    // and does not drop it.
    platform.step();
    EXPECT_EQ(o.position(), (vec3{1, 2, 3}));
}

TEST_F(engine_fixture, touches_reach_active_objects_with_a_collider_only) {
    platform.eng().register_scene("s", [](scene& s) {
        auto& hit = s.create_object("hit");
        hit.add_collider();
        hit.add_component<probe>("hit");
        // This object is active but has no collider, while the next one has a collider but is
        // inactive. Each lacks one of the two conditions.
        s.create_object("bare").add_component<probe>("bare");
        auto& hidden = s.create_object("hidden");
        hidden.add_collider();
        hidden.add_component<probe>("hidden");
        hidden.set_active(false);
    });
    platform.eng().load_scene("s");
    platform.step();
    trace.clear();
    platform.tap("hit");
    platform.tap("bare");
    platform.tap("hidden");
    // A name that no object bears is accepted and simply reaches nothing.
    platform.tap("nothing");
    platform.step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "hit touched"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "bare touched"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "hidden touched"), 0);
}

TEST_F(engine_fixture, an_object_shown_just_now_starts_before_its_first_touch) {
    platform.eng().register_scene("s", [](scene& s) {
        auto& panel = s.create_object("panel");
        auto& control = s.create_object("control", &panel);
        control.add_collider();
        control.add_component<probe>("control");
        // Hiding the parent hides the control too, so the control's start is still due when the
        // panel is shown.
        panel.set_active(false);
    });
    platform.eng().load_scene("s");
    platform.step();
    platform.current().find("panel")->set_active(true);
    trace.clear();
    platform.tap("control");
    platform.step();
    // Start runs ahead of the touch in the same frame, so a touch handler can rely on what start
    // has set up.
    EXPECT_EQ(trace, (std::vector<std::string>{"control start", "control touched", "control update"}));
}

TEST_F(engine_fixture, a_scene_being_left_resumes_no_sequences) {
    platform.eng().register_scene("s", [](scene& s) {
        auto& o = s.create_object("o");
        o.add_collider();
        o.add_component<probe>("p");
    });
    platform.eng().load_scene("s");
    platform.step();
    auto& a = *platform.current().find("o")->get_component<probe>();
    // With the clock stopped, a wait of 0 s is held instead of ending. Once the scale is 1 again
    // it is due in the next frame, the one in which the tap leaves the scene.
    platform.eng().set_time_scale(0.0f);
    a.start_sequence(a.ticker(0.0));
    platform.eng().set_time_scale(1.0f);
    platform.eng().register_scene("next", [](scene&) {});
    // Put on the object after the scene was built; the button is still ready for the tap in the
    // next step.
    platform.current().find("o")->add_component<button>([] { engine::get().load_scene("next"); });
    trace.clear();
    platform.tap("o");
    platform.step();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p step 1"), 0);
    EXPECT_EQ(platform.current().name(), "next");
    EXPECT_EQ(sequence::live_count(), 0u);
}

TEST_F(engine_fixture, every_scene_load_counts_even_a_reload_of_the_same_scene) {
    platform.eng().register_scene("s", [](scene& s) { s.create_object("o"); });
    // Later counts are compared with this value, so the test does not depend on the counter
    // starting at zero.
    const std::uint64_t before = platform.eng().scene_loads();
    platform.eng().load_scene("s");
    platform.step();
    EXPECT_EQ(platform.eng().scene_loads(), before + 1);
    platform.step();
    EXPECT_EQ(platform.eng().scene_loads(), before + 1) << "a frame without a load";
    platform.eng().load_scene("s");
    platform.step();
    EXPECT_EQ(platform.eng().scene_loads(), before + 2);
    // An unregistered name is no error for the caller; the step builds no scene and the count
    // stands still.
    platform.eng().load_scene("no such scene");
    platform.step();
    EXPECT_EQ(platform.eng().scene_loads(), before + 2) << "nothing was built";
}

TEST(random_source_test, a_seed_repeats_its_draws_and_ranges_are_inclusive) {
    // Equal seeds must give equal draws at each step, so the two sources are always advanced
    // together in the loop.
    random_source a(7), b(7);
    bool seen_lo = false, seen_hi = false;
    // With four possible values, 2000 draws make it practically certain that both ends turn up.
    for (int i = 0; i < 2000; ++i) {
        const int x = a.range(1, 4);
        EXPECT_EQ(x, b.range(1, 4));
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 4);
        seen_lo |= x == 1;
        seen_hi |= x == 4;
    }
    EXPECT_TRUE(seen_lo && seen_hi);
    // A range of a single value is valid and gives that value.
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
}  // namespace grumkin
