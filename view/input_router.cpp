/*
 * Routes back, key and pointer events to the engine and the keyboard focus. A press records its
 * pointer with the name of the object it reached, and the release with the same pointer ends the
 * pressed look and drops the record.
 */
#include "view/input_router.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/picking.h"
#include "platform/scene.h"
#include "platform/ui/control.h"
#include "game/table_events.h"
#include "scenes/draw_row_reach.h"

namespace grumkin {

namespace {
control* control_named(const std::string& name) {
    const scene* s = engine::get().current_scene();
    const game_object* o = s ? s->find(name) : nullptr;
    return o ? o->get_component<control>() : nullptr;
}
}  // namespace

void input_router::handle(const input_event& e, vec2 screen) {
    engine& eng = engine::get();
    switch (e.kind) {
    case input_kind::back:
        eng.press_back();
        return;
    case input_kind::key:
        focus_.handle_key(e.key, screen);
        return;
    case input_kind::press: {
        focus_.pointer_used();
        // Counted before the check for repeats, so a repeated down of a held pointer counts as
        // well.
        ++presses_;
        // A pointer already down is one touch, however many downs it reports.
        for (const held& h : held_)
            if (h.pointer == e.pointer) return;
        last_target_.clear();
        table_events::press_point = e.point;
        const scene* s = eng.current_scene();
        game_object* o = s ? reach_draw_row(*s, e.point, screen, pick(*s, e.point, screen)) : nullptr;
        // Recorded even when nothing was reached, with an empty name, so that pointer's repeats
        // are ignored until its release.
        held_.push_back({e.pointer, o ? o->name() : std::string()});
        if (!o) return;
        last_target_ = o->name();
        eng.touch(o->name());
        if (auto* c = o->get_component<control>()) c->set_pressed(true);
        return;
    }
    case input_kind::release: {
        auto it = std::find_if(held_.begin(), held_.end(), [&](const held& h) { return h.pointer == e.pointer; });
        if (it == held_.end()) return;
        // Looked up by name in the current scene; if no such control is there, the record is still
        // dropped.
        if (control* c = it->name.empty() ? nullptr : control_named(it->name)) c->set_pressed(false);
        held_.erase(it);
        return;
    }
    default:
        return;
    }
}

}  // namespace grumkin
