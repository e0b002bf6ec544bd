/*
 * Shows the stored card face settings on two toggles and keeps the setting, the shared look and
 * the toggle in step. start loads the look first, because bind takes each toggle's initial state
 * from it.
 */
#include "menus/face_setting.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/toggle.h"

namespace grumkin {

card_face_look face_setting::stored() {
    return {prefs().get(face_setting_keys::four_colour) == 1, prefs().get(face_setting_keys::high_contrast) == 1};
}

namespace {

// The member pointer lets one function serve both settings. The listener keeps the raw text
// pointers, so key and log lines must outlive the toggle, as string literals do.
void bind(game_object* o, bool on, const char* key, bool card_face_look::*field, const char* on_line,
          const char* off_line) {
    toggle* t = o ? o->get_component<toggle>() : nullptr;
    if (!t) return;
    // Shown before the listener is attached: showing the stored state writes nothing.
    t->set_is_on(on);
    t->add_value_changed_listener([key, field, on_line, off_line](bool value) {
        prefs().set(key, value ? 1 : 0);
        face_setting::look.*field = value;
        engine::get().log(value ? on_line : off_line);
    });
}

}  // namespace

void face_setting::start() {
    look = stored();
    bind(four_colour_toggle, look.four_colour, face_setting_keys::four_colour, &card_face_look::four_colour,
         "Four-colour suits on", "Four-colour suits off");
    bind(high_contrast_toggle, look.high_contrast, face_setting_keys::high_contrast, &card_face_look::high_contrast,
         "High-contrast faces on", "High-contrast faces off");
}

}  // namespace grumkin
