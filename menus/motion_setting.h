#pragma once

#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

class toggle;

/// Persistent key of the reduced-motion setting: 1 on, 2 off, anything else (or nothing) as the
/// system asks (the browser's `prefers-reduced-motion`; off on a desktop).
namespace motion_setting_keys {
inline constexpr const char* reduced_motion = "reduced_motion";
}

/// The reduced-motion toggle of a menu's options panel. When its scene starts it shows the stored
/// setting and applies it to the card glides; a change is stored at once and applies at once.
/// While the setting is "as the system", a change of the system's wish applies at once too, and
/// the toggle shows it.
class motion_setting final : public component {
public:
    /// The toggle's object; set by the scene.
    game_object* toggle_object = nullptr;

    /// Set by the host before the first scene: the system asks for reduced motion.
    static inline bool system_prefers_reduced = false;
    /// The setting as stored, or the system's wish when none is.
    static bool stored_reduced();
    /// The system's wish as it is now, told by the host at each frame's start: a change applies to
    /// the glides at once unless the player has chosen (1 or 2 stored).
    static void follow_system(bool prefers_reduced);

    void start() override;
    void update() override;

private:
    toggle* shown_toggle() const;
    bool showing_ = false;  // the toggle is being set to what applies, not by the player
};

}  // namespace grumkin
