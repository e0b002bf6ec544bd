/*
 * Reads back the table the store keeps and judges a restarted scene against it. kept_table decodes
 * the stored snapshot; its result goes to restored_difference once the new scene has put its cards
 * out, which answers with the first mismatch in words, or with an empty string.
 */
#include "sim/process_kill.h"

#include <vector>

#include "table/card_mover.h"
#include "table/seat_layout.h"
#include "table/card_state.h"
#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace grumkin::process_kill {

std::optional<table_snapshot> kept_table(std::string& why) {
    why.clear();
    const auto stored = snapshots().load_snapshot();
    if (!stored) return std::nullopt;
    // Nothing returned while why is still empty means nothing was stored; text in why means a
    // refused snapshot.
    return table_snapshot::decode(*stored, why);
}

std::string restored_difference(const table_snapshot& expected) {
    const scene* s = engine::get().current_scene();
    if (!s) return "no scene after the restart";
    std::vector<game_object*> cards;
    for (const auto& name : card_state::pack_names()) cards.push_back(s->find(name));
    const table_snapshot now = table_snapshot::take(cards);
    // Card n sits at index n - 1 throughout, so card 1 is cards[0]; pack_names must list the cards
    // in number order.
    for (int n = 1; n <= card_state::card_count; ++n) {
        const std::string& owner = expected.card_owner[n - 1];
        const std::int32_t slot = expected.card_location[n - 1];
        const std::string card = "card " + std::to_string(n);
        if (now.card_owner[n - 1] != owner || now.card_location[n - 1] != slot)
            return card + " restored to " + now.card_owner[n - 1] + " " + std::to_string(now.card_location[n - 1]) +
                   ", kept as " + owner + " " + std::to_string(slot);
        if (now.face_up[n - 1] != expected.face_up[n - 1])
            return card + " restored with its face " + (now.face_up[n - 1] ? "up" : "down");
        const game_object* o = cards[n - 1];
        if (!o) return card + " has no object";
        // A slot without a rest point is expected at the fallback point; the match is exact, so a
        // card still moving fails.
        if (!(o->position() == card_mover::rest_point(owner, slot).value_or(seat_layout::fallback_point)))
            return card + " is not on the point of its slot";
    }
    if (const auto d = first_difference(now, expected, true)) {
        switch (d->field.kept) {
            case kept_line::selection: return "the selection differs from the kept one";
            case kept_line::turn: return "the turn fields differ from the kept ones";
            case kept_line::pairs: return "the pair counter differs";
            // A difference put down to a card, or to no line, drops through to the whole
            // comparison below.
            case kept_line::card:
            case kept_line::none: break;
        }
    }
    if (!(now == expected)) return "the restored table differs from the kept one";
    return {};
}

}  // namespace grumkin::process_kill
