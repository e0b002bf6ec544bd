#pragma once

#include "platform/scene.h"
#include "results/audioscript.h"

namespace grumkin {

/// Object names and clips of the result part of the game scene.
namespace results_names {
inline constexpr const char* script = "audioscript";
inline constexpr const char* card_sound = "obj_card_sound";
inline constexpr const char* wrongclick_sound = "obj_wrongclick_sound";
inline constexpr const char* lost_sound = "obj_lost_sound";
inline constexpr const char* win_sound = "obj_win_sound";
inline constexpr const char* panel = "panelhighscore";
inline constexpr const char* loser_line = "txtloser";
inline constexpr const char* scores[4] = {"txtscore_p1", "txtscore_p2", "txtscore_p3", "txtscore_p4"};
/// The result panel's control that starts the next game.
inline constexpr const char* new_game = "newgame";
/// Carries the advertising component, inside the result panel.
inline constexpr const char* ads_object = "ads";

inline constexpr const char* card_clip = "card";
inline constexpr const char* wrongclick_clip = "wrongclick";
inline constexpr const char* lost_clip = "lost";
inline constexpr const char* win_clip = "win";
}  // namespace results_names

/// What the score labels read when the scene is built, before a run shows its counts.
inline constexpr const char* score_label_text = "Loses 0";

/// Adds to the game scene the four sound objects, the four score labels, the hidden result panel with the
/// loser line and the new-game control, and the `audioscript` component wired to them.
audioscript& build_results(scene& s);

}  // namespace grumkin
