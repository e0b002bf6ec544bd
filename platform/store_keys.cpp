/*
 * Looks up which kind of value a key holds and fits a stored 64-bit number to that kind. The
 * caller gets back an int and, when the number had to change, a short reason. The only data is a
 * constant table, so calls share no changing state.
 */
#include "platform/store_keys.h"

#include <array>
#include <limits>

namespace grumkin::store_keys {

namespace {
// The size must match the entries: a larger one would add entries with an empty name.
constexpr std::array<known_key, 12> keys{{
    {"sound_config", kind::setting},
    {"music_config", kind::setting},
    {"savegame", kind::flag},
    {"player_a_lost", kind::counter},
    {"player_b_lost", kind::counter},
    {"player_c_lost", kind::counter},
    {"player_d_lost", kind::counter},
    {"highscore", kind::counter},
    {"turn_speed", kind::choice},
    // The options panels' toggles read any value (on, off or as the system), so they keep it as it is.
    {"reduced_motion", kind::setting},
    {"four_colour_suits", kind::setting},
    {"high_contrast_faces", kind::setting},
}};
}  // namespace

std::span<const known_key> known() { return keys; }

std::optional<kind> kind_of(std::string_view name) {
    for (const auto& k : keys)
        if (k.name == name) return k.what;
    return std::nullopt;
}

// Bounds are tested on the 64-bit value before the cast, so 4294967296 as a counter becomes
// 2147483647 instead of wrapping to 0.
reading read_as(kind what, std::int64_t stored) {
    constexpr std::int64_t int_max = std::numeric_limits<int>::max();
    constexpr std::int64_t int_min = std::numeric_limits<int>::min();
    switch (what) {
        case kind::flag:
            if (stored == 0 || stored == 1) return {static_cast<int>(stored), {}};
            return {1, "not 0 or 1; read as 1"};
        case kind::counter:
            if (stored < 0) return {0, "below 0; read as 0"};
            if (stored > int_max) return {static_cast<int>(int_max), "above 2147483647; read as 2147483647"};
            return {static_cast<int>(stored), {}};
        case kind::choice:
            if (stored >= 0 && stored <= 2) return {static_cast<int>(stored), {}};
            return {0, "not 0, 1 or 2; read as 0"};
        case kind::setting:
            break;
    }
    // Only settings get here, since the other kinds return inside the switch.
    if (stored < int_min) return {static_cast<int>(int_min), "below -2147483648; read as -2147483648"};
    if (stored > int_max) return {static_cast<int>(int_max), "above 2147483647; read as 2147483647"};
    return {static_cast<int>(stored), {}};
}

}  // namespace grumkin::store_keys
