#pragma once

#include <optional>
#include <string_view>

#include "game/refusal.h"
#include "table/card_state.h"

namespace grumkin {

/// A touch of the user's as the rules see it: a card by its number (1 to 49), or the pass control.
struct touch {
    enum class target { card, pass };
    target what = target::card;
    int card = 0;
    /// A panel covers the table. The input routing keeps such touches from the table; a question
    /// about one (a hint, the keyboard ring) is answered "blocked".
    bool under_panel = false;

    static touch on_card(int card_number, bool under_panel = false) { return {target::card, card_number, under_panel}; }
    static touch on_pass(bool under_panel = false) { return {target::pass, 0, under_panel}; }
};

/// What a touch does.
enum class touch_action {
    select,    // the user's card goes to the first pairing spot
    pair,      // the selected card and this one of its value are discarded as a pair
    put_back,  // the selected card goes back to row "a"
    draw,      // this card of seat "b" is drawn into row "a" (the turn's allowance is spent on it)
    pass,      // the turn goes to the computer seats
    refuse,    // the wrong-click cue; `reason` says why
    ended,     // the wrong-click cue: the game is over and nothing moves any more
    blocked,   // nothing at all: a panel covers the table, or no card has that number
};

/// The rules' answer to a touch. `row` is the row of the card click's table that answers it (1 select,
/// 2 pair, 3 put back, 4 another own card refused, 5 draw, 6 any other card refused), 0 for a pass or a
/// refusal before the table is tried.
struct touch_answer {
    touch_action action = touch_action::blocked;
    refusal_kind reason = refusal_kind::none;
    int row = 0;
    bool operator==(const touch_answer&) const = default;
};

/// What `what` does on `table`, touching nothing. For a pass, `table` is taken after the pass's own
/// first steps (the probe and the ad asked for, the duty to draw cleared on a first pass or when seat
/// "b" has no card), which the handler carries out before it asks, the end of the game aside.
touch_answer decide_touch(const table_record& table, const touch& what);

/// The card an object of this name stands for (entry n - 1 of the table's card names is card n's).
std::optional<int> card_number_named(std::string_view name);

}  // namespace grumkin
