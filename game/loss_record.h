#pragma once

#include <string_view>

namespace grumkin {
class kv_store;
}

namespace grumkin::loss_record {

/// 1 while a run is in progress, 0 (or missing) when none is.
inline constexpr const char* savegame = "savegame";
/// Games of the current run lost by seats "a", "b", "c" and "d".
inline constexpr const char* lost[4] = {"player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost"};
inline constexpr const char* seats[4] = {"a", "b", "c", "d"};
/// The most games of one run that the user did not lose; written when a game is abandoned.
inline constexpr const char* highscore = "highscore";

/// A key of the record as the game takes it: a counter or the high score below 0 reads as 0, "savegame"
/// other than 0 or 1 reads as 1; each such change is logged in one line naming the key and the value.
int read(kv_store& store, std::string_view key);

/// Every seat's loss counter of the run back to 0: the run is over.
void zero_run_counters(kv_store& store);

}  // namespace grumkin::loss_record
