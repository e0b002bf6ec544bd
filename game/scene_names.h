#pragma once

namespace grumkin {

/// The game's two scenes, by the names they are loaded by.
namespace scene_names {
inline constexpr const char* menu = "menuScene";
inline constexpr const char* game = "GameScene";
}  // namespace scene_names

}  // namespace grumkin
