#pragma once

#include <string>

namespace grumkin {

/// Why the user's last touch or pass was refused, so the table can say it in words.
enum class refusal_kind {
    none,
    draw_before_pass,   // the pass came before the turn's draw from seat "b"
    drawn_this_turn,    // a second card of seat "b" in one turn
    pair_first,         // a draw with 13 cards held
    wait_for_seats,     // a touch or pass while the computer seats play
    not_a_pair,         // an own card of another value while one is selected
    draw_from_right,    // a card of a seat the user does not draw from
    wait_for_pair,      // a touch while the user's pair waits to be discarded
    draw_spent,         // a card of seat "b" after this turn's draw was refused with 13 cards
    still_dealing,      // a touch or pass before the deal's last glide has ended
};

/// The rules raise a refusal as a table event (game/table_events.h), read by the table's hint.
class refusal {
public:
    /// The kind for a refused touch on a card of `owner` that is not the user's own; `draw_spent`:
    /// the turn's draw went on a draw refused with 13 cards, not on a card drawn.
    static refusal_kind for_card_owner(const std::string& owner, bool draw_spent) {
        if (owner == "b") return draw_spent ? refusal_kind::draw_spent : refusal_kind::drawn_this_turn;
        if (owner == "c" || owner == "d") return refusal_kind::draw_from_right;
        return refusal_kind::not_a_pair;
    }
};

}  // namespace grumkin
