/*
 * Records a card's placement and, only if that succeeds, requests the sound and starts the glide.
 */
#include "game/touchevents.h"
#include "game/play_requests.h"

namespace grumkin {

void Touchevents::start() { build_rigid_list(); }

void Touchevents::apply_turns(game_object& card) {
    card_mover::apply_turns(card);
    // Cleared once used, so the extra half turn applies to one card only.
    if (re_boolean_rotate) {
        card.rotate_z(-180.0f);
        re_boolean_rotate = false;
    }
}

void Touchevents::pose_card(const std::string& player, std::int32_t i, int card_number) {
    if (!record_placement(player, i, card_number)) return;
    play_requests::play_card_sound = true;
    start_glide(placement_point(player, i, true), card_number);
}

}  // namespace grumkin
