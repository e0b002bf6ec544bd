#include "sim/process_kill.h"

#include <vector>

#include "table/card_state.h"
#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "table/seat_layout.h"

namespace grumkin::process_kill {

std::optional<table_snapshot> kept_table(std::string& why) {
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
    for (int n = 1; n <= card_state::card_count; ++n) {
        const auto& want = expected.cards[n - 1];
        const auto& got = now.cards[n - 1];
        const std::string card = "card " + std::to_string(n);
        if (got.owner != want.owner || got.slot != want.slot)
            return card + " restored to " + got.owner + " " + std::to_string(got.slot) + ", kept as " + want.owner +
                   " " + std::to_string(want.slot);
        if (got.face_up != want.face_up) return card + " restored with its face " + (got.face_up ? "up" : "down");
        const game_object* o = cards[n - 1];
        if (!o) return card + " has no object";
        vec3 point{0.0f, 0.0f, 0.0f};
        if (const auto seat = seat_layout::seat_index(want.owner))
            point = *seat_layout::slot_point(*seat, want.slot);
        else if (want.owner == "pair_a")
            point = *seat_layout::spot_point(want.owner);
        if (!(o->position() == point)) return card + " is not on the point of its slot";
    }
    if (now.pairing_a_moved != expected.pairing_a_moved || now.pairing_a_value != expected.pairing_a_value ||
        now.pairing_a_board_location != expected.pairing_a_board_location ||
        now.pairing_a_nu_in_cardarray != expected.pairing_a_nu_in_cardarray)
        return "the selection differs from the kept one";
    if (now.stop_playing || now.can_borrow_one != expected.can_borrow_one ||
        now.must_borrow_card != expected.must_borrow_card || now.pass_clicked != expected.pass_clicked)
        return "the turn fields differ from the kept ones";
    if (now.pairing_count_process_1_24 != expected.pairing_count_process_1_24) return "the pair counter differs";
    if (!(now == expected)) return "the restored table differs from the kept one";
    return {};
}

}  // namespace grumkin::process_kill
