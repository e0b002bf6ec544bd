#include "menus/turn_speed_setting.h"

#include <string>

#include "game/turn_pace.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/toggle.h"

namespace grumkin {

bool turn_speed_setting::stored_quick() {
    const int stored = prefs().get(turn_speed_keys::turn_speed);
    if (stored == turn_speed_keys::quick) return true;
    // Both scenes read it when they start: one line for a value, not one per scene.
    if (stored != 0 && stored != turn_speed_keys::normal && stored != logged_value_) {
        logged_value_ = stored;
        engine::get().log("turn_speed holds " + std::to_string(stored) + ", not 1 or 2; computer turns at normal speed");
    }
    return false;
}

void turn_speed_setting::start() {
    const bool quick = stored_quick();
    turn_pace::share = quick ? turn_pace::quick : turn_pace::normal;
    toggle* t = toggle_object ? toggle_object->get_component<toggle>() : nullptr;
    if (!t) return;
    // Shown before the listener is attached: showing the stored state writes nothing.
    t->set_is_on(quick);
    t->add_value_changed_listener([](bool on) {
        prefs().set(turn_speed_keys::turn_speed, on ? turn_speed_keys::quick : turn_speed_keys::normal);
        turn_pace::share = on ? turn_pace::quick : turn_pace::normal;
        engine::get().log(on ? "Computer turns quick" : "Computer turns normal");
    });
}

}  // namespace grumkin
