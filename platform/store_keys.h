#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace grumkin {

/// The integer keys the game keeps, and the values a game can give each of them. A damaged store is
/// salvaged key by key with these rules, and the loss record is read through them.
namespace store_keys {

enum class kind {
    /// "sound_config", "music_config" (1 is off, any other value on) and the display toggles
    /// ("reduced_motion", "four_colour_suits", "high_contrast_faces"): any int.
    setting,
    /// "savegame": 0 or 1.
    flag,
    /// The loss counters and the high score: 0 to 2^31-1.
    counter,
    /// "turn_speed": 0 (never set), 1 or 2.
    choice,
};

struct known_key {
    std::string_view name;
    kind what;
};

std::span<const known_key> known();
/// The rule of `name`, or nothing for a key the game does not keep.
std::optional<kind> kind_of(std::string_view name);

/// What the game takes for `stored` under a key of `what`, and (when it had to change it) why, for
/// the log: a counter outside 0..2^31-1 is clamped into it, a flag other than 0 or 1 is 1, a
/// choice other than 0, 1 or 2 is 0 (as never set), a setting beyond an int is clamped to one.
struct reading {
    int value;
    std::string change;  // empty when `stored` was taken as it is
};
reading read_as(kind what, std::int64_t stored);

}  // namespace store_keys

}  // namespace grumkin
