#pragma once

#include "platform/scene.h"

namespace grumkin {

/// Object names of the game scene that code outside the scene refers to.
namespace game_scene_names {
inline constexpr const char* scene = "GameScene";
inline constexpr const char* table = "table";
inline constexpr const char* dealer = "dealer";
inline constexpr const char* pass_control = "pass";
}  // namespace game_scene_names

/// Where the cards wait before the deal.
inline constexpr vec3 deck_point{0.0f, 0.0f, 10.5f};

/// The table with its 49 cards, the dealer, the card table and the pass control.
void build_game_scene(scene& s);

/// Registers every scene of the game with the engine.
void register_game_scenes();

}  // namespace grumkin
