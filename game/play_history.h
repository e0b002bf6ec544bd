#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/game_history.h"

namespace grumkin {
class kv_store;
}

/// The history of ended games: what is written when a game ends, and what the statistics read of it.
namespace grumkin::play_history {

/// Adds the game that has just ended to the store's history, at the wall clock's time now: lost by
/// `loser` (0 to 3), after `seconds` of play. `run_was_going`: "savegame" was 1 before this game's end
/// set it, so the game belongs to the run of the last game kept; otherwise it starts the next run.
bool add_ended_game(kv_store& store, int loser, double seconds, bool run_was_going);

/// What the second page of the high-score panel shows.
struct summary {
    int played = 0;
    /// Games the player lost, and those the player was safe in.
    int lost = 0;
    int safe = 0;
    /// Safe games in a row at the end of the history, and the most in a row anywhere in it.
    int current_safe_streak = 0;
    int longest_safe_streak = 0;
    /// Games lost by seats "a", "b", "c" and "d".
    std::array<int, 4> lost_by_seat{};
    /// The games shown in the chart, oldest first.
    std::vector<played_game> last;
    /// The share of safe games in percent, rounded to the nearest whole; 0 with no games.
    int safe_percent() const;
};

/// The last `chart_games` games go into the chart.
inline constexpr int chart_games = 30;

summary summarize(const std::vector<played_game>& games);

}  // namespace grumkin::play_history
