#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ads/arabic_script.h"
#include "table/card_state.h"
#include "menus/pause_menu_behaviour.h"
#include "game/single_card.h"
#include "game/snapshot_keeper.h"
#include "game/touchevents.h"
#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_audio.h"
#include "platform/shaper.h"
#include "results/audioscript.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "scenes/process_state.h"

namespace grumkin::testing {

/// One draw the engine's generator is to give: a value from [lo, hi].
struct draw {
    int lo, hi, value;
};

/// A seed whose first draws are the given ones, so a test can pick a deal order and seat.
inline std::uint64_t seed_for(std::initializer_list<draw> draws) {
    for (std::uint64_t seed = 1;; ++seed) {
        random_source r(seed);
        bool ok = true;
        for (const auto& d : draws) ok = ok && r.range(d.lo, d.hi) == d.value;
        if (ok) return seed;
    }
}

/// The game scene on the headless platform, frames of 1/60 s of real time.
class game_fixture : public ::testing::Test {
protected:
    headless_platform platform{1.0f / 60.0f};
    recording_audio audio;

    void SetUp() override {
        reset_process_state();
        static fribidi_shaper shaper;
        install_arabic_shaper(&shaper);
        register_game_scenes();
    }

    /// The process-wide fields as a fresh process has them, so tests also run in one process.
    static void reset_process_state() { grumkin::reset_process_state(); }

    /// Loads the game scene and runs its first frame, which deals.
    void start_game(std::uint64_t seed = 1) {
        platform.eng().random().seed_with(seed);
        platform.eng().load_scene(game_scene_names::scene);
        platform.step();
    }
    /// Deals order `order` with the thirteenth card to `seat`.
    void start_game_with(int order, int seat_1_to_4) {
        start_game(seed_for({{1, 49, order}, {1, 4, seat_1_to_4}}));
    }
    void settle(int frames = 200) { platform.step(frames); }
    /// Steps until the dealer's last glide has ended: touches before it are refused.
    void finish_deal() {
        for (int frame = 0; card_state::cards_being_dealt && frame < 600; ++frame) platform.step();
        ASSERT_FALSE(card_state::cards_being_dealt) << "the deal never landed";
    }
    /// Whether a sound with this clip was played since the last `forget_sounds`.
    bool heard(const char* clip) const {
        for (const auto& p : audio.played())
            if (p.clip == clip) return true;
        return false;
    }
    void forget_sounds() { audio.clear(); }
    bool result_panel_open() {
        const game_object* panel = platform.current().find(results_names::panel);
        return panel && panel->active_self();
    }
    /// A touch on card n, delivered in the next frame.
    void touch(int n) {
        platform.tap(card_state::card_name[n - 1]);
        platform.step();
    }
    void press_pass() {
        platform.tap(game_scene_names::pass_control);
        platform.step();
    }

    game_object& card(int n) { return *platform.current().find(card_state::card_name[n - 1]); }
    Touchevents& events(int n) { return *card(n).get_component<Touchevents>(); }
    single_card& dealer() { return *platform.current().find(game_scene_names::dealer)->get_component<single_card>(); }

    /// Card numbers of a seat's row in slot order (cards off the 13 slots left out).
    static std::vector<int> row(const std::string& seat) {
        std::vector<int> by_slot(14, 0);
        for (int n = 1; n <= 49; ++n)
            if (card_state::card_owner[n - 1] == seat && card_state::card_location[n - 1] >= 1 &&
                card_state::card_location[n - 1] <= 13)
                by_slot[card_state::card_location[n - 1]] = n;
        std::vector<int> out;
        for (int s = 1; s <= 13; ++s)
            if (by_slot[s]) out.push_back(by_slot[s]);
        return out;
    }
    /// Lays out a table by hand: each seat's cards in slots 1 upwards, every other card discarded,
    /// and the pair counter at the number of pairs gone.
    /// Faces are turned as play leaves them: row "a" up, every other card down.
    void lay_out(const std::vector<std::pair<std::string, std::vector<int>>>& rows) {
        for (int n = 1; n <= 49; ++n) {
            card_state::card_owner[n - 1] = "destroy";
            card_state::card_location[n - 1] = 0;
        }
        for (const auto& [seat, cards] : rows) {
            int slot = 1;
            for (int n : cards) {
                card_state::card_owner[n - 1] = seat;
                card_state::card_location[n - 1] = slot++;
            }
        }
        card_state::pairing_count_process_1_24 = held_by("destroy") / 2;
        const scene* s = engine::get().current_scene();
        for (int n = 1; s && n <= 49; ++n)
            if (game_object* o = s->find(card_state::card_name[n - 1]))
                o->rotate_z((card_state::card_owner[n - 1] == "a" ? 180.0f : 0.0f) - o->rotation_z());
    }
    /// Game time since `since`.
    double elapsed(double since) { return platform.eng().time() - since; }
    /// Steps until `done` holds (checked after each frame); false if `limit` game seconds pass first.
    template <class Pred>
    bool step_until(Pred done, double limit = 60.0) {
        const double start = platform.eng().time();
        while (!done()) {
            if (elapsed(start) > limit) return false;
            platform.step();
        }
        return true;
    }
    static int held_by(const std::string& owner) {
        int n = 0;
        for (const auto& o : card_state::card_owner) n += o == owner;
        return n;
    }
};

/// Deal order 2 with the thirteenth card to "c", the glides over and the log cleared.
/// Row "a", slot by slot: 14 (4d), 46 (qd), 18 (5d), 15 (4h), 19 (5h), 49 (grumkin), 10 (3d),
/// 12 (3s), 39 (10h), 9 (3c), 1 (1c), 30 (8d). Row "b": 6, 45, 2, 47, 16, 32, 13, 24, 17, 29, 41, 5.
/// Row "c": 23, 26, 7, 48, 3, 27, 21, 43, 28, 8, 38, 34, 33. Row "d": 37, 31, 11, 25, 42, 44, 4,
/// 20, 36, 22, 40, 35.
class dealt_game : public game_fixture {
protected:
    void SetUp() override {
        game_fixture::SetUp();
        start_game_with(2, 3);
        settle();
        platform.log().clear();
    }
};

}  // namespace grumkin::testing
