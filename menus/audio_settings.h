#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ui/toggle.h"

namespace grumkin {

/// Persistent keys of the two audio settings: 1 means off, anything else (or nothing) on.
namespace audio_settings_keys {
inline constexpr const char* sound = "sound_config";
inline constexpr const char* music = "music_config";
}  // namespace audio_settings_keys

/// The music and sound toggles that both menu components carry, and the stored settings they apply
/// when their scene starts. Music off mutes this scene's theme source; sound off is the process's
/// global audio pause.
class menu_audio_settings : public component {
public:
    // Set by the scene.
    game_object* obj_theme = nullptr;
    game_object* toggleobj1 = nullptr;  // music
    game_object* toggleobj2 = nullptr;  // sound

    // Looked up at start.
    audio_source* audioSource = nullptr;
    toggle* m_Toggle = nullptr;
    toggle* m_Toggle2 = nullptr;

protected:
    /// Looks up the theme source and the toggles, attaches the handlers, then applies the stored
    /// sound setting and after it the music setting. Both toggles are on when the scene loads.
    void apply_audio_settings();

private:
    void ToggleValueChanged(toggle& change);
    void ToggleValueChanged2(toggle& change);
};

}  // namespace grumkin
