#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/card_state.h"
#include "game/single_card.h"
#include "game/touchevents.h"
#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"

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

    void SetUp() override { register_game_scenes(); }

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

    game_object& card(int n) { return *platform.current().find(card_state::card_name[n - 1]); }
    Touchevents& events(int n) { return *card(n).get_component<Touchevents>(); }
    single_card& dealer() { return *platform.current().find(game_scene_names::dealer)->get_component<single_card>(); }

    /// Card numbers of a seat's row in slot order.
    static std::vector<int> row(const std::string& seat) {
        std::vector<int> by_slot(14, 0);
        for (int n = 1; n <= 49; ++n)
            if (card_state::card_owner[n - 1] == seat) by_slot[card_state::card_location[n - 1]] = n;
        std::vector<int> out;
        for (int s = 1; s <= 13; ++s)
            if (by_slot[s]) out.push_back(by_slot[s]);
        return out;
    }
    static int held_by(const std::string& owner) {
        int n = 0;
        for (const auto& o : card_state::card_owner) n += o == owner;
        return n;
    }
};

}  // namespace grumkin::testing
