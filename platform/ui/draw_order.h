#pragma once

#include <vector>

#include "platform/ui/vec2.h"

namespace grumkin {

class game_object;
class scene;

/// The scene's shown objects in the order they are drawn: objects without a parent in creation
/// order, each followed by its children (in the order they were given that parent), so later ones
/// lie on top. A hidden object hides everything under it.
std::vector<game_object*> draw_order(const scene& s);

/// The topmost shown object with a collider and a layout rectangle whose screen rectangle holds
/// `point` (layout points); nullptr when there is none. This is the object a touch there reaches.
game_object* hit_test(const scene& s, vec2 point);

}  // namespace grumkin
