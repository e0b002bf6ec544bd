// What the page's test reads of the layout: the safe area the game lays out in, every shown
// control and label, every card where it rests, and the draw row's marked band, in CSS pixels.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/game_scene.h"
#include "scenes/table_marks.h"
#include "table/card_state.h"

namespace {

using grumkin::rect;

/// CSS pixels per layout point: the canvas shows the layout scaled to its own size.
float css_per_point() {
    double w = 0.0, h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return grumkin::screen_width() > 0 ? static_cast<float>(w) / static_cast<float>(grumkin::screen_width()) : 1.0f;
}

std::string box(const rect& r, float k) {
    return "{\"x\":" + std::to_string(r.x * k) + ",\"y\":" + std::to_string(r.y * k) + ",\"w\":" + std::to_string(r.w * k) +
           ",\"h\":" + std::to_string(r.h * k) + "}";
}

/// The rectangle a card's outline covers on the screen.
rect card_box(const grumkin::camera& cam, grumkin::vec3 p, grumkin::vec2 screen) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const float dx : {-0.5f, 0.5f})
        for (const float dy : {-0.5f, 0.5f})
            if (const auto q = cam.project({p.x + dx * grumkin::card_size.x, p.y + dy * grumkin::card_size.y, p.z}, screen)) {
                x0 = std::min(x0, q->point.x);
                x1 = std::max(x1, q->point.x);
                y0 = std::min(y0, q->point.y);
                y1 = std::max(y1, q->point.y);
            }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

/// {"insets", "safe", "boxes": [{"name", "kind", "rect"}], "cards": [{"name", "owner", "rect",
/// "centre"}], "drawDue", "drawBand"} for the current scene, in CSS pixels; "boxes" lists the shown
/// controls ("control") and labels ("label").
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_layout() {
    static std::string out;
    const float k = css_per_point();
    const grumkin::safe_insets in = grumkin::screen_safe_insets();
    out = "{\"insets\":[" + std::to_string(in.left * k) + "," + std::to_string(in.top * k) + "," +
          std::to_string(in.right * k) + "," + std::to_string(in.bottom * k) + "]";
    out += ",\"safe\":" + box(grumkin::safe_screen_rect(), k) + ",\"boxes\":[";
    const grumkin::scene* s = grumkin::engine::get().current_scene();
    bool first = true;
    if (s)
        for (const auto& o : s->objects()) {
            const auto* r = o->get_component<grumkin::rect_transform>();
            if (!r || !o->active_in_hierarchy()) continue;
            const char* kind = o->get_component<grumkin::control>() ? "control" : o->get_component<grumkin::label>() ? "label" : nullptr;
            if (!kind) continue;
            out += std::string(first ? "" : ",") + "{\"name\":\"" + o->name() + "\",\"kind\":\"" + kind + "\",\"rect\":" +
                   box(r->screen_rect(), k) + "}";
            first = false;
        }
    out += "],\"cards\":[";
    const grumkin::camera* cam = s ? grumkin::camera::main(*s) : nullptr;
    const grumkin::vec2 screen{static_cast<float>(grumkin::screen_width()), static_cast<float>(grumkin::screen_height())};
    first = true;
    if (cam)
        for (std::size_t i = 0; i < grumkin::card_state::card_name.size(); ++i) {
            const grumkin::game_object* c = s->find(grumkin::card_state::card_name[i]);
            if (!c || !c->active_in_hierarchy()) continue;
            const auto centre = cam->project(c->position(), screen);
            if (!centre) continue;
            out += std::string(first ? "" : ",") + "{\"name\":\"" + c->name() + "\",\"owner\":\"" +
                   grumkin::card_state::card_owner[i] + "\",\"rect\":" + box(card_box(*cam, c->position(), screen), k) +
                   ",\"centre\":{\"x\":" + std::to_string(centre->point.x * k) + ",\"y\":" + std::to_string(centre->point.y * k) + "}}";
            first = false;
        }
    out += "]";
    const grumkin::game_object* m = s ? s->find(grumkin::game_scene_names::marks) : nullptr;
    const auto* marks = m ? m->get_component<grumkin::table_marks>() : nullptr;
    out += std::string(",\"drawDue\":") + (marks && marks->draw_due() ? "true" : "false");
    if (cam)
        if (const auto band = grumkin::table_marks::row_band(*cam, 1, screen)) {
            const float pad = grumkin::row_mark_pad;
            out += ",\"drawBand\":" + box({band->x - pad, band->y - pad, band->w + 2 * pad, band->h + 2 * pad}, k);
        }
    out += "}";
    return out.c_str();
}
