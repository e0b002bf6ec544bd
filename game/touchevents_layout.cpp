#include "game/touchevents.h"
#include "game/play_requests.h"
#include "platform/engine.h"
#include "table/seat_layout.h"

namespace grumkin {

void Touchevents::start() { build_rigid_list(); }

void Touchevents::apply_turns(game_object& card) {
    card_mover::apply_turns(card);
    if (re_boolean_rotate) {
        card.rotate_z(-180.0f);
        re_boolean_rotate = false;
    }
}

void Touchevents::pose_card(const std::string& player, std::int32_t i, int card_number) {
    if (!record_placement(player, i, card_number)) return;
    play_requests::play_card_sound = true;

    vec3 target = seat_layout::fallback_point;
    if (const auto seat = seat_layout::seat_index(player)) {
        if (const auto p = seat_layout::slot_point(*seat, i)) target = *p;
    } else if (const auto spot = seat_layout::spot_point(player)) {
        target = *spot;
    } else {
        engine::get().log(player == "13" ? "???? 13 card is here" : "error pose card ");
    }
    start_glide(target, card_number);
}

}  // namespace grumkin
