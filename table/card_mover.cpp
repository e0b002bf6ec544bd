#include "table/card_mover.h"

#include <limits>

#include "platform/engine.h"
#include "table/seat_layout.h"

namespace grumkin {

void card_mover::build_rigid_list() {
    All_Rigid.fill(nullptr);
    // The body list has room for the pack only; a longer object list must not overrun it.
    const std::size_t n = AllCards.size() < All_Rigid.size() ? AllCards.size() : All_Rigid.size();
    for (std::size_t i = 0; i < n; ++i) All_Rigid[i] = AllCards[i] ? AllCards[i]->body() : nullptr;
    inverseMoveTime = 1.0f / moveTime;
}

bool card_mover::record_placement(const std::string& player, std::int32_t i, int card_number) {
    if (card_number < 1 || card_number > card_state::card_count) {
        engine::get().log("error pose card " + std::to_string(card_number));
        return false;
    }
    card_state::card_owner[card_number - 1] = player;
    card_state::card_location[card_number - 1] = i;
    return true;
}

std::optional<vec3> card_mover::rest_point(const std::string& owner, std::int32_t slot) {
    if (const auto seat = seat_layout::seat_index(owner)) return seat_layout::slot_point(*seat, slot);
    if (owner == "destroy") return discard_rest;
    if (owner == "pair_a" || owner == "pair_b") return seat_layout::spot_point(owner);
    return std::nullopt;
}

vec3 card_mover::placement_point(const std::string& player, std::int32_t i, bool spots) {
    if (seat_layout::seat_index(player)) return rest_point(player, i).value_or(seat_layout::fallback_point);
    // A discard glides to the discard spot; the table then holds it at its resting point.
    const auto target = !spots ? std::nullopt : player == "destroy" ? seat_layout::spot_point(player) : rest_point(player, i);
    if (target) return *target;
    engine::get().log(player == "13" ? "???? 13 card is here" : "error pose card ");
    return seat_layout::fallback_point;
}

void card_mover::apply_turns(game_object& card) {
    if (boolean_rotate) {
        card.rotate_z(180.0f);
        boolean_rotate = false;
    }
}

sequence card_mover::SmoothMovement(vec3 end, int card_number) {
    game_object& o = *AllCards[card_number - 1];
    kinematic_body& b = *All_Rigid[card_number - 1];
    apply_turns(o);
    const float delay = pending_delay_;
    pending_delay_ = 0.0f;
    if (delay > 0.0f) co_await wait_seconds(delay);
    // Only an exact arrival ends the glide. The object shows a body move one physics step
    // late, so the distance is measured before the move lands.
    constexpr float arrived = std::numeric_limits<float>::denorm_min();
    float remaining = sqr_magnitude(o.position() - end);
    while (remaining > arrived) {
        const float speed = inverseMoveTime * (reduced_motion ? reduced_motion_speedup : 1.0f);
        b.move_position(move_towards(b.position(), end, speed * engine::get().delta_time()));
        remaining = sqr_magnitude(o.position() - end);
        co_await next_frame();
    }
}

void card_mover::start_glide(vec3 end, int card_number) {
    if (card_number < 1 || card_number > card_state::card_count || !All_Rigid[card_number - 1] ||
        !AllCards[card_number - 1]) {
        engine::get().log("no card object for card " + std::to_string(card_number));
        return;
    }
    kinematic_body& b = *All_Rigid[card_number - 1];
    // Once the loser is named the table stands still, so nothing seems to leave the loser's seat:
    // the turns still apply (the flags are consumed as ever) but no card sets off.
    if (card_state::game_ended) {
        apply_turns(*AllCards[card_number - 1]);
        return;
    }
    // One driver per body: a stale glide would drag the card back to its old target.
    if (b.driver) stop_sequence(b.driver);
    pending_delay_ = start_stagger * static_cast<float>(glides_started_++);
    b.driver = start_sequence(SmoothMovement(end, card_number));
}

}  // namespace grumkin
