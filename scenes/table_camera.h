#pragma once

#include "platform/scene.h"

namespace grumkin {

namespace game_scene_names {
inline constexpr const char* camera = "Main Camera";
}

/// The game scene's camera, chosen once for the slot table: on the near side of the table (between
/// the origin, where discarded cards are held, and the cards), tilted so that row "a" lies along the
/// bottom edge, nearest and largest, and rolled so that "c" is at the top, "b" on the right and "d"
/// on the left. It shows all four rows and both pairing spots from 4:3 to 21:9; the origin is behind
/// it and the "destroy" spot outside its view.
void build_table_camera(scene& s);

}  // namespace grumkin
