/*
 * Connects the two audio toggles to the stored settings. At start the objects are looked up, the
 * handlers attached and the stored "off" states applied; afterwards each change of a toggle is
 * stored and takes effect at once. A missing toggle or theme source is skipped, and the rest still
 * works.
 */
#include "menus/audio_settings.h"

#include "platform/engine.h"
#include "platform/prefs.h"

namespace grumkin {

// The callbacks capture this component, so it must live as long as the toggles can call them.
void menu_audio_settings::apply_audio_settings() {
    audioSource = obj_theme ? obj_theme->get_component<audio_source>() : nullptr;
    m_Toggle = toggleobj1 ? toggleobj1->get_component<toggle>() : nullptr;
    m_Toggle2 = toggleobj2 ? toggleobj2->get_component<toggle>() : nullptr;

    // The callbacks ignore the value the event carries: the handlers read their toggle.
    if (m_Toggle) m_Toggle->add_value_changed_listener([this](bool) { ToggleValueChanged(*m_Toggle); });
    if (m_Toggle2) m_Toggle2->add_value_changed_listener([this](bool) { ToggleValueChanged2(*m_Toggle2); });

    kv_store& store = prefs();
    if (store.get(audio_settings_keys::sound) == 1) {
        // The toggle starts on, so one flip shows it off. The pause that follows does not depend
        // on the toggle being there.
        if (m_Toggle2) m_Toggle2->set_is_on(!m_Toggle2->isOn());
        set_audio_paused(true);
    }
    if (store.get(audio_settings_keys::music) == 1) {
        if (m_Toggle) m_Toggle->set_is_on(!m_Toggle->isOn());
        if (audioSource) audioSource->mute();
    }
}

// The stored number is the inverse of the toggle: on writes 0 and off writes 1, the value tested
// at start.
void menu_audio_settings::ToggleValueChanged(toggle& change) {
    if (change.isOn()) {
        prefs().set(audio_settings_keys::music, 0);
        engine::get().log("Music on");
        if (audioSource) audioSource->unmute();
    } else {
        prefs().set(audio_settings_keys::music, 1);
        engine::get().log("Music off");
        if (audioSource) audioSource->mute();
    }
}

void menu_audio_settings::ToggleValueChanged2(toggle& change) {
    if (change.isOn()) {
        prefs().set(audio_settings_keys::sound, 0);
        engine::get().log("Sound on");
        set_audio_paused(false);
    } else {
        prefs().set(audio_settings_keys::sound, 1);
        engine::get().log("Sound off");
        set_audio_paused(true);
    }
}

}  // namespace grumkin
