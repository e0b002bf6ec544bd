#include "game/table_events.h"
#include "game/touchevents.h"
#include "game/play_requests.h"
#include "platform/engine.h"

namespace grumkin {

void Touchevents::check_grumkin() {
    constexpr int grumkin = card_state::grumkin_card;
    std::string holder = card_state::card_owner[grumkin - 1];
    if (holder == "nomad") return;
    // The user's selected card is still the user's: it lies on the spot only while chosen.
    const bool selection = selection_on_spot();
    if (holder == "pair_a" && selection && card_state::pairing_a_nu_in_cardarray == grumkin) holder = "a";
    int count = 0;
    for (const auto& owner : card_state::card_owner) count += owner == holder;
    if (holder == "a" && selection) ++count;
    // Two discards can finish after the last pair; the game still ends, and is counted, once.
    if (count != 1 || card_state::game_ended) return;
    card_state::game_ended = true;
    engine::get().log("Only grumkin " + holder + " Loses ....");
    play_requests::loser_is = holder;
    table_events::raise({.kind = table_event_kind::ended, .seat = holder});
    card_state::stop_playing = false;
    play_requests::end_of_game = true;
}

void Touchevents::play_grumkin_choosen_sound() {
    if (!card_state::stop_playing) play_requests::play_lost_sound = true;
}

}  // namespace grumkin
