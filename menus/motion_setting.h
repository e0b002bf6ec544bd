#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

/// Persistent key of the reduced-motion setting: 1 on, 2 off, anything else (or nothing) as the
/// system asks (the browser's `prefers-reduced-motion`; off on a desktop).
namespace motion_setting_keys {
inline constexpr const char* reduced_motion = "reduced_motion";
}

/// The reduced-motion toggle of a menu's options panel. When its scene starts it shows the stored
/// setting and applies it to the card glides; a change is stored at once and applies at once.
class motion_setting final : public component {
public:
    /// The toggle's object; set by the scene.
    game_object* toggle_object = nullptr;

    /// Set by the host before the first scene: the system asks for reduced motion.
    static inline bool system_prefers_reduced = false;
    /// The setting as stored, or the system's wish when none is.
    static bool stored_reduced();

    void start() override;
};

}  // namespace grumkin
