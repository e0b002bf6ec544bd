/*
 * Fetches the kept table from the store and tells how the scene of a restarted game departs from
 * it. The table from kept_table has to be read before the restart, since the new game may save
 * over it; restored_difference then compares it with the live scene. Card ownership is looked at
 * first, then faces and objects, then the fields of the table as a whole.
 */
#include "sim/restart_check.h"

#include <vector>

#include "table/card_mover.h"
#include "table/seat_layout.h"
#include "table/card_state.h"
#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace grumkin::restart_check {

std::optional<table_snapshot> kept_table(std::string& why) {
    // Callers pass the same string again and take text in it as a refusal, so an old message must
    // not survive.
    why.clear();
    const auto stored = snapshots().load_snapshot();
    if (!stored) return std::nullopt;
    return table_snapshot::decode(*stored, why);
}

std::string restored_difference(const table_snapshot& expected) {
    const scene* s = engine::get().current_scene();
    if (!s) return "no scene after the restart";
    std::vector<game_object*> cards;
    for (const auto& name : card_state::pack_names()) cards.push_back(s->find(name));
    const table_snapshot now = table_snapshot::take(cards);
    const auto differs = first_difference(now, expected, true);
    // Card numbers start at 1, and 0 marks a difference that belongs to no card; card 5 is read at
    // index 4.
    if (differs && differs->card != 0) {
        const int n = differs->card;
        return "card " + std::to_string(n) + " restored to " + now.card_owner[n - 1] + " " +
               std::to_string(now.card_location[n - 1]) + ", kept as " + expected.card_owner[n - 1] + " " +
               std::to_string(expected.card_location[n - 1]);
    }
    for (int n = 1; n <= card_state::card_count; ++n) {
        const std::string card = "card " + std::to_string(n);
        if (now.face_up[n - 1] != expected.face_up[n - 1])
            return card + " restored with its face " + (now.face_up[n - 1] ? "up" : "down");
        const game_object* o = cards[n - 1];
        if (!o) return card + " has no object";
        // Where the slot has no rest point, the card is expected at the fallback point.
        const vec3 rest = card_mover::rest_point(expected.card_owner[n - 1], expected.card_location[n - 1])
                              .value_or(seat_layout::fallback_point);
        if (!(o->position() == rest)) return card + " is not on the point of its slot";
    }
    // Only differences outside the cards are left here, so a wrong face is reported ahead of a
    // wrong selection.
    if (differs) {
        switch (differs->field.kept) {
            case snapshot_line::selection: return "the selection differs from the kept one";
            case snapshot_line::turn: return "the turn fields differ from the kept ones";
            case snapshot_line::pairs: return "the pair counter differs";
            case snapshot_line::card:
            case snapshot_line::none: break;
        }
    }
    // Catches whatever the named cases above do not cover.
    if (!(now == expected)) return "the restored table differs from the kept one";
    return {};
}

}  // namespace grumkin::restart_check
