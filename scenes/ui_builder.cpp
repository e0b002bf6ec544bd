/*
 * Turns a few layout recipes into rectangles and builds the menus' controls on top of them. A
 * placement is computed first, `ui_group` creates the object and applies it, and the other
 * builders add background, touch area, behaviour and caption to that object. Colours and most font
 * sizes come from the shared look, so a change there reaches both scenes.
 */
#include "scenes/ui_builder.h"

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "scenes/game_scene.h"
#include "text/arabic_text.h"

namespace grumkin {

placement centered(vec2 size, vec2 offset) { return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size}; }

// With both anchors on the parent's corners, the size is a difference from the parent's size.
// Margins of 24, 64, 24 and 68 in a 708 by 448 parent give a size of (-48, -132), so 660 by 316,
// and a centre moved by (0, -2), as the bottom margin is the larger.
placement inset(float left, float top, float right, float bottom) {
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {(left - right) * 0.5f, (top - bottom) * 0.5f}, {-(left + right), -(top + bottom)}};
}

// The anchor doubles as the pivot: {0.5, 1} puts the object's bottom middle on the parent's, and a
// negative y offset then lifts it.
placement pinned(vec2 anchor, vec2 size, vec2 offset) { return {anchor, anchor, anchor, offset, size}; }

void place(game_object& o, const placement& at) {
    // An existing rectangle is reused, so calling this again moves the object instead of adding a
    // second component.
    auto* r = o.get_component<rect_transform>();
    if (!r) r = &o.add_component<rect_transform>();
    r->set_anchors(at.anchor_min, at.anchor_max);
    r->set_pivot(at.pivot);
    r->set_anchored_position(at.position);
    r->set_size_delta(at.size);
}

game_object& ui_group(scene& s, const char* name, game_object* parent, const placement& at) {
    game_object& o = s.create_object(name, parent);
    place(o, at);
    return o;
}

game_object& ui_panel(scene& s, const char* name, game_object* parent, const placement& at) {
    game_object& o = ui_group(s, name, parent, at);
    auto& back = o.add_component<image>(ui_look::panel);
    back.set_rounded(true);
    back.set_outline(true);
    back.set_outline_color(ui_look::panel_edge);
    // Whatever lies under an open panel steps back, so no sliver of it reads as part of the panel.
    back.set_dim_behind(ui_look::dim);
    o.add_collider();
    return o;
}

namespace {
// Relies on `add_arabic_label` leaving a label on the object, since the pointer is used unchecked.
// The label is returned so that callers can set the alignment.
label& caption(game_object& o, ui_text_id id, int font_size, color c) {
    add_arabic_label(o, id);
    auto& l = *o.get_component<label>();
    l.set_font_size(font_size);
    l.set_text_color(c);
    return l;
}
}  // namespace

game_object& ui_button(scene& s, const char* name, game_object* parent, ui_text_id text, const placement& at,
                       std::function<void()> on_click) {
    game_object& o = ui_group(s, name, parent, at);
    o.add_component<image>(ui_look::button).set_rounded(true);
    o.add_collider();
    o.add_component<button>(std::move(on_click));
    caption(o, text, ui_look::button_font, ui_look::button_text);
    return o;
}

game_object& ui_toggle(scene& s, const char* name, game_object* parent, ui_text_id text, const placement& at) {
    game_object& o = ui_group(s, name, parent, at);
    o.add_collider();
    o.add_component<toggle>(true);
    // The caption reads from the right, just left of the box the renderer draws at the right.
    caption(o, text, ui_look::button_font, ui_look::text).set_alignment(text_align::right);
    return o;
}

game_object& ui_arabic_label(scene& s, const char* name, game_object* parent, ui_text_id text, const placement& at,
                             int font_size) {
    game_object& o = ui_group(s, name, parent, at);
    caption(o, text, font_size, ui_look::text).set_alignment(text_align::right);
    return o;
}

game_object& ui_plain_label(scene& s, const char* name, game_object* parent, std::string text, const placement& at,
                            int font_size) {
    game_object& o = ui_group(s, name, parent, at);
    // Alignment is left at the label's default here, unlike the Arabic labels, which are set to
    // the right.
    auto& l = o.add_component<label>(std::move(text), font_size);
    l.set_text_color(ui_look::text);
    return o;
}

}  // namespace grumkin
