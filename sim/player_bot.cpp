/*
 * Picks a move from the shared card table alone: finish a pair already begun, else begin one, else
 * draw at random from "b", else pass.
 */
#include "sim/player_bot.h"

#include <array>
#include <vector>

#include "table/card_state.h"

namespace grumkin {

std::optional<std::string> player_bot::next_touch(const std::string& pass_control) {
    if (card_state::stop_playing || card_state::pairing_a_pending || card_state::game_ended) return std::nullopt;

    // Fourteen slots let values up to 13 serve directly as the index.
    std::array<std::vector<int>, 14> own_by_value;
    std::vector<int> of_b;
    for (int p = 0; p < card_state::card_count; ++p) {
        const std::string& owner = card_state::card_owner[p];
        if (owner == "a") own_by_value[card_state::card_value[p]].push_back(p);
        if (owner == "b") of_b.push_back(p);
    }

    if (card_state::pairing_a_moved) {
        const int selected = card_state::pairing_a_nu_in_cardarray - 1;
        // The moved card must no longer belong to "a" here, or it would be found as its own
        // partner.
        const auto& partners = own_by_value[card_state::pairing_a_value];
        if (!partners.empty()) return card_state::card_name[partners.front()];
        return card_state::card_name[selected];  // no partner: put it back
    }
    // Lower values are tried first.
    for (const auto& same : own_by_value)
        if (same.size() >= 2) return card_state::card_name[same.front()];
    if (card_state::can_borrow_one && !of_b.empty())
        return card_state::card_name[of_b[random_.range(0, static_cast<int>(of_b.size()) - 1)]];
    return pass_control;
}

}  // namespace grumkin
