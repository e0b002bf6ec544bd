#include <array>
#include <cmath>
#include <cstdio>

#include "game/turn_pace.h"
#include "menus/turn_speed_setting.h"
#include "platform/ui/toggle.h"
#include "scenes/shared_panels.h"
#include "table/seat_layout.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

// No seat holds a pair and no draw can make one: "a" holds values 1-3, "d" 4-6, "c" 7-9, "b" 10-12.
const std::vector<std::pair<std::string, std::vector<int>>> pairless = {
    {"a", {1, 5, 9}}, {"d", {13, 17, 21}}, {"c", {25, 29, 33}}, {"b", {37, 41, 45, 49}}};

class quick_turns : public testing::menu_fixture {
protected:
    void TearDown() override {
        turn_pace::share = turn_pace::normal;
        menu_fixture::TearDown();
    }
    void SetUp() override {
        menu_fixture::SetUp();
        online();
    }
    /// A fresh game of `seed`, dealt and landed, at the stored pace.
    void new_game(std::uint64_t seed = 1) {
        reset_process_state();
        start_game(seed);
        finish_deal();
        settle(10);
    }
    /// The pass, taken in the next frame (the probe it asks for is answered between frames).
    void pass_now() {
        platform.tap(game_scene_names::pass_control);
        platform.step();
    }
    toggle& quick_toggle() { return *platform.current().find(quick_turns_toggle_name)->get_component<toggle>(); }

    /// What a round of the three seats does, in game seconds after the pass (to 0.01 s).
    struct round {
        std::vector<double> cues, draws;
        double returned = -1;
    };
    round pass_and_watch() {
        lay_out(pairless);
        audioscript::play_card_sound = false;
        pass_now();
        const double t0 = platform.eng().time();
        round r;
        std::array<int, 3> held{held_by("d"), held_by("c"), held_by("b")};
        while (elapsed(t0) < 25.0) {
            platform.step();
            const double t = std::round(elapsed(t0) * 100.0) / 100.0;
            if (audioscript::play_card_sound) r.cues.push_back(t);
            audioscript::play_card_sound = false;
            const std::array<int, 3> now{held_by("d"), held_by("c"), held_by("b")};
            for (int seat = 0; seat < 3; ++seat)
                if (now[seat] > held[seat]) r.draws.push_back(t);
            held = now;
            if (r.returned < 0 && !card_state::stop_playing) r.returned = t;
        }
        return r;
    }
    /// Game seconds from the first pass of a dealt game until the user's turn comes back.
    double first_round(std::uint64_t seed) {
        new_game(seed);
        pass_now();
        const double passed = platform.eng().time();
        EXPECT_TRUE(step_until([] { return !card_state::stop_playing || card_state::game_ended; }, 120.0));
        return elapsed(passed);
    }
};

TEST_F(quick_turns, quick_halves_every_wait_of_the_seats_and_the_hand_over_and_normal_keeps_todays_timing) {
    new_game();
    const round normal = pass_and_watch();
    EXPECT_EQ(normal.draws, (std::vector<double>{0.5, 8.5, 16.5}));
    EXPECT_EQ(normal.cues, (std::vector<double>{0.5, 3, 5, 8.5, 11, 13, 16.5, 19, 21}));
    EXPECT_EQ(normal.returned, 22.0);

    store.store().set(turn_speed_keys::turn_speed, turn_speed_keys::quick);
    new_game();
    EXPECT_EQ(turn_pace::share, turn_pace::quick);
    const round quick = pass_and_watch();
    EXPECT_EQ(quick.draws, (std::vector<double>{0.25, 4.25, 8.25}));
    EXPECT_EQ(quick.cues, (std::vector<double>{0.25, 1.5, 2.5, 4.25, 5.5, 6.5, 8.25, 9.5, 10.5}));
    EXPECT_EQ(quick.returned, 11.0);
}

TEST_F(quick_turns, the_users_own_moves_and_the_glides_keep_their_pace) {
    for (const int stored : {turn_speed_keys::normal, turn_speed_keys::quick}) {
        SCOPED_TRACE(stored);
        store.store().set(turn_speed_keys::turn_speed, stored);
        new_game();
        // The user's pair waits 2 s on the spots either way.
        lay_out({{"a", {1, 2, 9}}, {"b", {37, 41}}, {"c", {25}}, {"d", {13, 49}}});
        touch(1);
        touch(2);
        const double paired = platform.eng().time();
        ASSERT_TRUE(step_until([] { return card_state::card_owner[0] == "destroy"; }));
        EXPECT_NEAR(elapsed(paired), 2.0, 0.06);
        // A draw from seat b glides for as many frames.
        settle(30);
        touch(37);
        const vec3 target = *seat_layout::slot_point(0, card_state::card_location[36]);
        int frames = 1;
        while (card(37).position() != target && frames < 1000) {
            platform.step();
            ++frames;
        }
        static int normal_frames = 0;
        if (stored == turn_speed_keys::normal) normal_frames = frames;
        EXPECT_GT(frames, 10);
        EXPECT_EQ(frames, normal_frames);
    }
}

TEST_F(quick_turns, a_round_of_the_three_seats_takes_at_most_half_as_long_when_quick) {
    // The first round of dealt games, where the seats discard the pairs they were dealt.
    double normal_total = 0, quick_total = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        store.store().set(turn_speed_keys::turn_speed, turn_speed_keys::normal);
        const double normal = first_round(seed);
        store.store().set(turn_speed_keys::turn_speed, turn_speed_keys::quick);
        const double quick = first_round(seed);
        // A frame's slack: a wait ends on the first frame at or after its time.
        EXPECT_LE(quick, normal * 0.5 + 0.05);
        normal_total += normal;
        quick_total += quick;
        std::printf("seed %d: a round of the three seats %.2f s normal, %.2f s quick (real time, the clock at %.0fx)\n",
                    static_cast<int>(seed), normal / card_state::game_time_scale, quick / card_state::game_time_scale,
                    static_cast<double>(card_state::game_time_scale));
    }
    std::printf("mean: %.2f s normal, %.2f s quick\n", normal_total / 8 / card_state::game_time_scale,
                quick_total / 8 / card_state::game_time_scale);
}

TEST_F(quick_turns, the_toggle_shows_the_stored_setting_and_odd_values_play_normal_with_one_log_line) {
    const struct {
        int stored;  // 0: nothing stored
        bool quick;
        bool logged;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {3, false, true}, {-1, false, true}, {7, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        store.store().set(turn_speed_keys::turn_speed, c.stored);
        platform.log().clear();
        // Both scenes read it, and each options panel shows it.
        load_menu();
        EXPECT_EQ(quick_toggle().isOn(), c.quick);
        load_game();
        EXPECT_EQ(quick_toggle().isOn(), c.quick);
        EXPECT_EQ(turn_pace::share, c.quick ? turn_pace::quick : turn_pace::normal);
        EXPECT_EQ(store.store().get(turn_speed_keys::turn_speed), c.stored) << "showing it wrote nothing";
        const std::string line =
            "turn_speed holds " + std::to_string(c.stored) + ", not 1 or 2; computer turns at normal speed";
        int lines = 0;
        for (const auto& l : platform.log().lines()) lines += l == line;
        EXPECT_EQ(lines, c.logged ? 1 : 0);
        for (const auto& l : platform.log().lines()) EXPECT_EQ(l.find("turn_speed"), l == line ? 0u : std::string::npos) << l;
    }
}

TEST_F(quick_turns, switched_in_the_pause_menu_it_is_stored_and_applies_at_once) {
    load_game();
    press(game_scene_names::pause_control);
    press(game_scene_names::options);
    press(quick_turns_toggle_name);
    EXPECT_EQ(store.store().get(turn_speed_keys::turn_speed), turn_speed_keys::quick);
    EXPECT_EQ(turn_pace::share, turn_pace::quick);
    EXPECT_TRUE(platform.log().contains("Computer turns quick"));
    press(quick_turns_toggle_name);
    EXPECT_EQ(store.store().get(turn_speed_keys::turn_speed), turn_speed_keys::normal);
    EXPECT_EQ(turn_pace::share, turn_pace::normal);
    EXPECT_TRUE(platform.log().contains("Computer turns normal"));
    EXPECT_EQ(store.store().get("reduced_motion"), 0);
    // And in the main menu's panel.
    load_menu();
    press(menu_scene_names::options);
    press(quick_turns_toggle_name);
    EXPECT_EQ(store.store().get(turn_speed_keys::turn_speed), turn_speed_keys::quick);
}

}  // namespace
}  // namespace grumkin
