#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vec3.h"

namespace grumkin {

/// Where the table puts things: 13 slots per seat, the two pairing spots and the discard spot.
namespace seat_layout {

constexpr int slots_per_row = 13;
constexpr vec3 fallback_point{0.0f, 0.0f, 0.0f};

/// Seat index 0..3 for "a".."d"; nullopt for any other owner code.
std::optional<int> seat_index(std::string_view owner);

/// The point of `slot` in the seat's row, or nullopt when the slot is not from 1 to 13.
std::optional<vec3> slot_point(int seat, std::int32_t slot);

/// The point a glide to "pair_a", "pair_b" or "destroy" heads for; nullopt for any other code. A discarded
/// card never rests at the "destroy" point: every frame holds it at the origin, out of view.
std::optional<vec3> spot_point(std::string_view owner);

}  // namespace seat_layout
}  // namespace grumkin
