#pragma once

#include "platform/scene.h"
#include "platform/ui/vec2.h"
#include "text/ui_texts.h"

namespace grumkin {

/// Object names of the game scene that code outside the scene refers to.
namespace game_scene_names {
inline constexpr const char* scene = "GameScene";
inline constexpr const char* table = "table";
inline constexpr const char* dealer = "dealer";
inline constexpr const char* pass_control = "pass";
inline constexpr const char* keeper = "snapshot_keeper";
}  // namespace game_scene_names

/// Where the cards wait before the deal.
inline constexpr vec3 deck_point{0.0f, 0.0f, 10.5f};

/// The table with its 49 cards, the dealer, the card table, the pass control and the result part.
void build_game_scene(scene& s);

/// Gives a control its Arabic caption: a label kept shaped by `ArabicText`.
void add_arabic_label(game_object& o, ui_text_id id, vec2 size = {200.0f, 60.0f});

/// Registers every scene of the game with the engine.
void register_game_scenes();

}  // namespace grumkin
