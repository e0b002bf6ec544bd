#pragma once

#include <functional>

#include "platform/scene.h"

namespace grumkin {

class PauseMenuBehaviour;

namespace game_scene_names {
/// The pause panel's line under its exit control: leaving zeroes the run's loss counters.
inline constexpr const char* exit_note = "exit_note";
}  // namespace game_scene_names

// The game scene's UI beside the table, in the order it is drawn.

/// The in-game panel over the whole screen: the pass control (bottom right) with the hint control
/// beside it, and the pause control (top left). The panel itself draws nothing and takes no touches, so the cards stay reachable.
void build_game_panel(scene& s, PauseMenuBehaviour& menu, std::function<void()> pass);

/// The hint that says why a touch was refused, hidden until one is.
void build_refusal_hint(scene& s);

/// The hint's light and its sentence's box, hidden until the hint control is pressed.
void build_hint_light(scene& s);

/// The turn marks, a "no cards" tag per seat and the pair-first tag by seat "b"'s row; the marks
/// find the loss labels when the scene starts.
void build_table_marks(scene& s);

/// Places the result part's objects: the score labels by their seats, the result panel centred.
void lay_out_results(scene& s);

/// The pause panel (with the note under its exit control), the options panel, the how-to-play panel, the off-line panel and the theme
/// music, all wired to `menu`; the panels hidden.
void build_pause_panels(scene& s, PauseMenuBehaviour& menu);

}  // namespace grumkin
