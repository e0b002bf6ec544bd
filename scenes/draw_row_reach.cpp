/*
 * Widens the touch target of one row through early exits that hand back `picked`, then a search
 * for the closest card. Ownership comes from the shared `card_state` arrays, while positions come
 * from the scene's objects projected through the main camera. Both must be in the same screen
 * points as the press.
 */
#include "scenes/draw_row_reach.h"

#include <string>

#include "game/touch_decision.h"
#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "scenes/game_scene.h"
#include "scenes/table_marks.h"
#include "table/card_state.h"

namespace grumkin {

namespace {

constexpr int draw_seat = 1;  // seat "b", on the user's right

bool in_draw_row(const game_object& o) {
    const auto n = card_number_named(o.name());
    // Card numbers start at 1 and the array at 0, so card 1 reads entry 0; a name that is no card
    // gives false.
    return n && card_state::card_owner[static_cast<std::size_t>(*n - 1)] == "b";
}

}  // namespace

game_object* reach_draw_row(const scene& s, vec2 point, vec2 screen, game_object* picked) {
    if (picked && (picked->get_component<rect_transform>() || in_draw_row(*picked))) return picked;
    const game_object* marks_object = s.find(game_scene_names::marks);
    const auto* marks = marks_object ? marks_object->get_component<table_marks>() : nullptr;
    const camera* cam = camera::main(s);
    if (!marks || !cam || !marks->draw_due()) return picked;
    // The band as its mark is drawn: the row's thirteen slots and the mark's edge around them.
    const auto band = table_marks::row_band(*cam, draw_seat, screen);
    if (!band) return picked;
    // The pad counts twice in the size: with 7, a 200-wide band at x 100 becomes 214 wide at 93.
    const rect marked{band->x - row_mark_pad, band->y - row_mark_pad, band->w + 2 * row_mark_pad, band->h + 2 * row_mark_pad};
    if (!marked.contains(point)) return picked;
    game_object* nearest = nullptr;
    float nearest_d = 0.0f;
    for (std::size_t i = 0; i < card_state::card_name.size(); ++i) {
        if (card_state::card_owner[i] != "b") continue;
        game_object* card = s.find(card_state::card_name[i]);
        if (!card || !card->active_in_hierarchy() || !card->has_collider()) continue;
        const auto at = cam->project(card->position(), screen);
        if (!at) continue;
        const float dx = at->point.x - point.x, dy = at->point.y - point.y;
        const float d = dx * dx + dy * dy;
        // Squared distances order the same as real ones; on a tie the lower index stays.
        if (!nearest || d < nearest_d) {
            nearest = card;
            nearest_d = d;
        }
    }
    return nearest ? nearest : picked;
}

}  // namespace grumkin
