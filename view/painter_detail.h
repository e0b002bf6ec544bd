#pragma once

#include <cstdint>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace grumkin {

class hint_light;
class table_marks;

// What the scene painter's files share.
namespace painter_detail {

/// A card of the table: an object with a collider and no layout rectangle.
bool is_world_object(const game_object& o);
/// The card number of a card object, 0 for none.
int card_number_of(const game_object& o);

/// The side a card shows now and its drawn width's share: its turn as the rules left it, played
/// out by its card_turn; once the game is over the grumkin lies face up.
struct card_look {
    bool face;
    float width_share;
};
card_look look_of(const game_object& o, int number);

const table_marks* marks_of(const scene& s);
const hint_light* hint_of(const scene& s);

/// A colour as one number, for keys.
inline std::uint32_t pack(color c) {
    return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
           (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

}  // namespace painter_detail
}  // namespace grumkin
