#pragma once

#include <optional>

#include "platform/ui/vec2.h"

namespace grumkin {

class game_object;
class scene;

/// A screen point where a tap reaches `target` (a card or a control) through `pick`; nullopt when
/// no point of it is reachable (covered, hidden or off the screen).
std::optional<vec2> tap_point(const scene& s, const game_object& target, vec2 screen);

}  // namespace grumkin
