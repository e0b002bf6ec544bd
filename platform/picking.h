#pragma once

#include "platform/ui/vec2.h"

namespace grumkin {

class game_object;
class scene;

/// The object that a press at `point` (layout points, on a screen of `screen` points) reaches: the
/// topmost shown UI object with a collider under it; else, along the ray through the scene's camera,
/// the nearest active world object whose collider the ray crosses; nullptr when there is none.
game_object* pick(const scene& s, vec2 point, vec2 screen);

/// Only the world objects: the nearest collider along the camera's ray through `point`.
game_object* pick_world(const scene& s, vec2 point, vec2 screen);

}  // namespace grumkin
