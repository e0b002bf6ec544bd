#include "menus/motion_setting.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/toggle.h"
#include "table/card_mover.h"

namespace grumkin {

bool motion_setting::stored_reduced() {
    const int stored = prefs().get(motion_setting_keys::reduced_motion);
    if (stored == 1) return true;
    if (stored == 2) return false;
    return system_prefers_reduced;
}

void motion_setting::start() {
    card_mover::reduced_motion = stored_reduced();
    toggle* t = toggle_object ? toggle_object->get_component<toggle>() : nullptr;
    if (!t) return;
    // Shown before the listener is attached: showing the stored state writes nothing.
    t->set_is_on(card_mover::reduced_motion);
    t->add_value_changed_listener([](bool on) {
        prefs().set(motion_setting_keys::reduced_motion, on ? 1 : 2);
        card_mover::reduced_motion = on;
        engine::get().log(on ? "Reduced motion on" : "Reduced motion off");
    });
}

}  // namespace grumkin
