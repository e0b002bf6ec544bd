#pragma once

namespace grumkin::loss_record {

/// 1 while a run is in progress, 0 (or missing) when none is.
inline constexpr const char* savegame = "savegame";
/// Games of the current run lost by seats "a", "b", "c" and "d".
inline constexpr const char* lost[4] = {"player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost"};
inline constexpr const char* seats[4] = {"a", "b", "c", "d"};
/// The most games of one run that the user did not lose; written when a game is abandoned.
inline constexpr const char* highscore = "highscore";

}  // namespace grumkin::loss_record
