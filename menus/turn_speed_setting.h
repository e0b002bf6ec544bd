#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

/// Persistent key of the computer seats' pace: 2 quick, 1 normal; nothing or 0 normal too, and any
/// other value normal with a log line.
namespace turn_speed_keys {
inline constexpr const char* turn_speed = "turn_speed";
inline constexpr int normal = 1;
inline constexpr int quick = 2;
}  // namespace turn_speed_keys

/// The quick-turns toggle of a menu's options panel. When its scene starts it shows the stored
/// setting and applies it to the computer seats' waits; a change is stored at once and applies from
/// the next wait on.
class turn_speed_setting final : public component {
public:
    /// The toggle's object; set by the scene.
    game_object* toggle_object = nullptr;

    /// Whether the stored setting asks for quick turns. A value the game never stores is read as
    /// normal and logged, once for each such value in a process.
    static bool stored_quick();

    void start() override;

private:
    static inline int logged_value_ = 0;  // the odd value logged last; 0 for none
};

}  // namespace grumkin
