#pragma once

#include "platform/scene.h"
#include "game/scene_names.h"
#include "platform/ui/vec2.h"
#include "text/ui_texts.h"

namespace grumkin {

/// Object names of the game scene that code outside the scene refers to.
namespace game_scene_names {
inline constexpr const char* scene = scene_names::game;
inline constexpr const char* table = "table";
inline constexpr const char* dealer = "dealer";
inline constexpr const char* pass_control = "pass";
inline constexpr const char* keeper = "snapshot_keeper";

inline constexpr const char* pause_menu = "pausemenu";  // carries PauseMenuBehaviour
inline constexpr const char* theme = "obj_theme";
inline constexpr const char* theme_clip = "theme_game";
/// Shown during play: the pass control and the pause control.
inline constexpr const char* game_panel = "gamepanel";
inline constexpr const char* pause_control = "pause";

inline constexpr const char* pause_panel = "pausepanel";
inline constexpr const char* continue_game = "continue";
inline constexpr const char* options = "options";
inline constexpr const char* how_to_play = "howtoplay";
inline constexpr const char* restart = "restart";
inline constexpr const char* store = "store";
inline constexpr const char* exit = "exit";

inline constexpr const char* options_panel = "optionpanel";
inline constexpr const char* music_toggle = "toggleobj1";
inline constexpr const char* sound_toggle = "toggleobj2";
inline constexpr const char* close_options = "close_options";

inline constexpr const char* how_to_play_panel = "panelhowtoplay";
inline constexpr const char* close_how_to_play = "close_howtoplay";

inline constexpr const char* offline_panel = "panelchknet";
inline constexpr const char* offline_dismiss = "close_chknet";
}  // namespace game_scene_names

/// A card's size on the table (its collider and its picture), the 5:7 of real cards.
inline constexpr vec2 card_size{1.03f, 1.43f};

/// How far, in layout points, a row's turn glow reaches beyond its cards, so it shows past the row's edge.
inline constexpr float row_mark_pad = 7.0f;

/// Where the cards wait before the deal.
inline constexpr vec3 deck_point{0.0f, 0.0f, 10.5f};

/// The table with its 49 cards, the dealer, the card table, the in-game panel with the pass and pause
/// controls, the result part, the pause menu with its panels, and the theme music.
void build_game_scene(scene& s);

/// Gives a control its Arabic caption: a label kept shaped by `ArabicText`.
void add_arabic_label(game_object& o, ui_text_id id, vec2 size = {200.0f, 60.0f});

/// Registers every scene of the game with the engine.
void register_game_scenes();

}  // namespace grumkin
