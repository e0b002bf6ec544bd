#pragma once

#include "platform/scene.h"
#include "game/scene_names.h"

namespace grumkin {

/// Object names of the menu scene that code outside the scene refers to.
namespace menu_scene_names {
inline constexpr const char* scene = scene_names::menu;
inline constexpr const char* menu = "menu";  // carries MenuBehaviour
inline constexpr const char* theme = "obj_theme";
inline constexpr const char* theme_clip = "theme_menu";

inline constexpr const char* main_panel = "panelmain";
inline constexpr const char* start = "start";
/// Beside start, only while a game is kept: continues it.
inline constexpr const char* continue_kept = "continue";
inline constexpr const char* title = "title";
inline constexpr const char* options = "options";
inline constexpr const char* how_to_play = "howtoplay";
inline constexpr const char* high_score = "highscore";
inline constexpr const char* about = "about";
inline constexpr const char* store = "store";
inline constexpr const char* quit = "quit";

/// One line beside the column when the record is not kept on the device, or cannot be saved there.
inline constexpr const char* record_not_kept = "record_not_kept";
inline constexpr const char* record_read_only = "record_read_only";

inline constexpr const char* options_panel = "paneloptions";
inline constexpr const char* music_toggle = "toggleobj1";
inline constexpr const char* sound_toggle = "toggleobj2";
inline constexpr const char* close_options = "close_options";

inline constexpr const char* how_to_play_panel = "panelhowtoplay";
inline constexpr const char* close_how_to_play = "close_howtoplay";

inline constexpr const char* high_score_panel = "panelhighscore";
inline constexpr const char* high_score_text = "txthighscore";
inline constexpr const char* close_high_score = "close_highscore";
/// The control between the high-score panel's two pages, and the second page's objects.
inline constexpr const char* high_score_page = "highscore_page";
inline constexpr const char* statistics_page = "statistics";
inline constexpr const char* statistics_lines = "txtstatistics";
inline constexpr const char* statistics_chart = "statistics_chart";
inline constexpr const char* statistics_longest = "txtstatistics_longest";
inline constexpr const char* statistics_caption = "txtstatistics_chart";
inline constexpr const char* statistics_not_kept = "txtstatistics_not_kept";

inline constexpr const char* info_panel = "panelpp";
inline constexpr const char* info_text = "txtabout";
inline constexpr const char* close_info = "close_pp";

inline constexpr const char* offline_panel = "panelchknet";
inline constexpr const char* offline_dismiss = "close_chknet";
inline constexpr const char* offline_retry = "retry_chknet";
}  // namespace menu_scene_names

/// The main menu: its buttons, the options, how-to-play, high-score, information and off-line
/// panels (all hidden), the theme music and `MenuBehaviour` wired to them.
void build_menu_scene(scene& s);

}  // namespace grumkin
