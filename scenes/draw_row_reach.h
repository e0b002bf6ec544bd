#pragma once

#include "platform/ui/vec2.h"

namespace grumkin {

class game_object;
class scene;

/// What a press at `point` (layout points, on a screen of `screen` points) reaches, given what
/// picking found there (`picked`). Seat "b"'s cards stand closer together than a finger is wide,
/// and any of them is a legal draw: while the user's draw from that row is due (its mark is shown),
/// a press on the marked band that met no control and none of the row's cards reaches the row's
/// card nearest it. Otherwise, and for a press that met a control or one of those cards, `picked`.
/// The touch then takes the same path, so the rules answer it as they answer a press on that card.
game_object* reach_draw_row(const scene& s, vec2 point, vec2 screen, game_object* picked);

}  // namespace grumkin
