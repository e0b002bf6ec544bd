/*
 * Boils what the painter would show down to one 64-bit number. A running hash takes the screen and
 * output sizes first, then the scene's marks, lit areas and cards, and last its UI objects in
 * drawing order. Each value is mixed into the state left by the ones before, so order counts as
 * well as content. Anything new that alters the picture has to be added here too, or a change in
 * it goes unnoticed.
 */
#include <string>

#include "platform/ui/bar_chart.h"
#include "platform/ui/control.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/toggle.h"
#include "scenes/hint_light.h"
#include "scenes/table_marks.h"
#include "view/painter_detail.h"
#include "view/scene_painter.h"

// The scene painter's summary of a picture, by which unchanged frames are not drawn again.

namespace grumkin {

namespace {

struct hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add_text(const std::string& s) {
        // The length goes first, so "ab" then "c" differs from "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

using namespace painter_detail;

std::uint64_t scene_painter::picture_signature(const scene* s, vec2 screen) const {
    hasher h;
    h.add(screen.x);
    h.add(screen.y);
    h.add(safe_screen_rect());
    const vec2 out = out_.output_size();
    h.add(out.x);
    h.add(out.y);
    h.add(s);
    // Without a scene, the sizes, safe area and null pointer make up the whole key.
    if (!s) return h.h;
    h.add_text(s->name());
    h.add(face_setting::look.four_colour);
    h.add(face_setting::look.high_contrast);
    if (const table_marks* marks = marks_of(*s)) {
        h.add(marks->seat_on_turn());
        h.add(marks->draw_due());
        h.add(marks->loser_seat());
    }
    if (const hint_light* hint = hint_of(*s))
        for (const rect& r : hint->lit_areas(screen)) h.add(r);
    for (const auto& o : s->objects()) {
        if (!is_world_object(*o)) continue;
        h.add(o->active_in_hierarchy());
        h.add(o->position());
        // A turning card may stay in place while its width changes, so position alone would miss
        // it.
        const card_look look = look_of(*o, card_number_of(*o));
        h.add(look.face);
        h.add(look.width_share);
    }
    for (const game_object* o : draw_order(*s)) {
        const auto* r = o->get_component<rect_transform>();
        if (!r) continue;
        h.add(o);
        h.add(r->screen_rect());
        if (const auto* img = o->get_component<image>()) {
            h.add(img->enabled());
            h.add(img->fill());
        }
        if (const auto* c = o->get_component<control>()) h.add(c->pressed());
        if (const auto* t = o->get_component<toggle>()) h.add(t->isOn());
        // A chart's change is noticed only when its version number moves.
        if (const auto* c = o->get_component<bar_chart>()) h.add(c->version());
        if (const auto* l = o->get_component<label>()) {
            h.add(l->enabled());
            h.add(l->text_color());
            h.add(l->font_size());
            h.add_text(l->text());
        }
    }
    return h.h;
}

}  // namespace grumkin
