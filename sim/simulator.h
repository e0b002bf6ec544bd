#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace grumkin {

struct simulation_options {
    int games = 1;
    std::uint64_t seed = 1;
    /// Real seconds per frame; the game's time scale applies on top.
    float frame_seconds = 1.0f / 60.0f;
    /// A game that has not ended after this much game time counts as a violation.
    double game_time_limit = 7200.0;
};

struct simulation_result {
    int games = 0;
    int violations = 0;
    std::array<int, 4> lost{};  // by a, b, c, d
    double seconds = 0.0;       // wall clock
    std::uint64_t frames = 0;
};

/// Plays whole games headless through the real game scene: a bot on seat "a" that only touches
/// card objects and the pass control, the computer seats by their rule. Checks the table's
/// invariants after every frame and reports every violation through `report`.
simulation_result run_simulation(const simulation_options& options,
                                 const std::function<void(const std::string&)>& report,
                                 const std::function<void(const std::string&)>& game_line = {});

}  // namespace grumkin
