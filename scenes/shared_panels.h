#pragma once

#include <functional>

#include "menus/menu_panels.h"
#include "platform/scene.h"
#include "scenes/ui_builder.h"
#include "text/ui_texts.h"

namespace grumkin {

// Panels that the menu scene and the game scene both have, built alike. Each is hidden and its
// buttons call the given operations.

/// Names of one scene's shared panels and their controls.
struct shared_panel_names {
    const char* options_panel;
    const char* how_to_play_panel;
    const char* offline_panel;
};

inline constexpr const char* music_toggle_name = "toggleobj1";
inline constexpr const char* sound_toggle_name = "toggleobj2";
inline constexpr const char* motion_toggle_name = "toggle_motion";
inline constexpr const char* four_colour_toggle_name = "toggle_four_colour";
inline constexpr const char* high_contrast_toggle_name = "toggle_high_contrast";
inline constexpr const char* quick_turns_toggle_name = "toggle_quick_turns";
inline constexpr const char* close_options_name = "close_options";
inline constexpr const char* close_how_to_play_name = "close_howtoplay";
inline constexpr const char* how_to_play_text_name = "txthowtoplay";
inline constexpr const char* offline_dismiss_name = "close_chknet";
inline constexpr const char* theme_object_name = "obj_theme";

/// Margin inside a panel, and the height of its title line.
inline constexpr float panel_edge = 16;
inline constexpr float panel_title_height = 40;

/// A panel for a long text: as high as the screen allows, as wide as a readable measure.
placement long_text_panel();
/// Lets a panel placed by `long_text_panel` get lower on a short safe area (its text and close control follow).
void fit_long_text_panel(game_object& panel);
/// A panel's title across its top.
void add_panel_title(scene& s, game_object& panel, ui_text_id text);
/// A control of `size` at the bottom of a panel, `x_offset` from its middle.
placement panel_bottom(vec2 size, float x_offset = 0);

/// The options panel with the music toggle, the sound toggle (both on), the reduced-motion, face and
/// quick-turns toggles (as stored) and a close button.
game_object& build_options_panel(scene& s, const char* name, std::function<void()> close);
/// The how-to-play panel: its text and a close button.
game_object& build_how_to_play_panel(scene& s, const char* name, std::function<void()> close);
/// The off-line panel: its message, the dismiss button and, when `retry` is given, a retry button
/// (`retry_name`).
game_object& build_offline_panel(scene& s, const char* name, std::function<void()> dismiss,
                                 const char* retry_name = nullptr, std::function<void()> retry = {});
/// The theme music's object: a looping source of `clip` that plays when the scene starts.
game_object& build_theme(scene& s, const char* clip);

}  // namespace grumkin
