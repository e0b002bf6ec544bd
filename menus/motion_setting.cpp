#include "menus/motion_setting.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/toggle.h"
#include "table/card_mover.h"

namespace grumkin {

namespace {

bool chosen(int stored) { return stored == 1 || stored == 2; }

}  // namespace

bool motion_setting::stored_reduced() {
    const int stored = prefs().get(motion_setting_keys::reduced_motion);
    if (chosen(stored)) return stored == 1;
    return system_prefers_reduced;
}

void motion_setting::follow_system(bool prefers_reduced) {
    if (prefers_reduced == system_prefers_reduced) return;
    system_prefers_reduced = prefers_reduced;
    if (!chosen(prefs().get(motion_setting_keys::reduced_motion))) card_mover::reduced_motion = prefers_reduced;
}

toggle* motion_setting::shown_toggle() const { return toggle_object ? toggle_object->get_component<toggle>() : nullptr; }

void motion_setting::start() {
    card_mover::reduced_motion = stored_reduced();
    toggle* t = shown_toggle();
    if (!t) return;
    // Shown before the listener is attached: showing the stored state writes nothing.
    t->set_is_on(card_mover::reduced_motion);
    t->add_value_changed_listener([this](bool on) {
        if (showing_) return;
        prefs().set(motion_setting_keys::reduced_motion, on ? 1 : 2);
        card_mover::reduced_motion = on;
        engine::get().log(on ? "Reduced motion on" : "Reduced motion off");
    });
}

void motion_setting::update() {
    // The system's wish changed while the setting follows it: the toggle shows what now applies,
    // and showing it stores nothing.
    toggle* t = shown_toggle();
    if (!t || t->isOn() == card_mover::reduced_motion) return;
    showing_ = true;
    t->set_is_on(card_mover::reduced_motion);
    showing_ = false;
}

}  // namespace grumkin
