#pragma once

#include <cstdint>
#include <string>

namespace grumkin {

/// One ended game as the store's history keeps it.
struct played_game {
    /// When it ended: wall-clock seconds since 1970-01-01 UTC.
    std::int64_t ended_at = 0;
    /// The seat that lost: 0 to 3 for "a" (the player), "b", "c" and "d".
    int loser = 0;
    /// The player did not lose; always `loser != 0`, kept as its own field so the row reads alone.
    bool safe = false;
    /// Seconds of play: the game's clock running, pauses and ads' panels left out.
    int seconds = 0;
    /// The run it belonged to, from 1; a run ends when a game is abandoned.
    std::int64_t run = 1;
    bool operator==(const played_game&) const = default;
};

/// A history row as found in a store, each field as it was read, before it is taken as a game.
struct history_row {
    std::int64_t id = 0;
    /// SQLite's names of each field's type ("integer", "text", ...), in the order ended_at, loser, safe,
    /// seconds, run; and the values (the loser's seat as its letter).
    std::string types[5];
    std::int64_t ended_at = 0;
    std::string loser;
    std::int64_t safe = 0, seconds = 0, run = 0;
};

namespace game_history {

inline constexpr const char* seat_letters = "abcd";
/// Longer than any game could last (a day): a length beyond it was not written by the game.
inline constexpr std::int64_t longest_game_seconds = 86400;

/// The game a row describes, or why it is none (the field and what is wrong with it) in `why`.
bool take_row(const history_row& row, played_game& out, std::string& why);

}  // namespace game_history

}  // namespace grumkin
