#pragma once

#include "table/card_state.h"

namespace grumkin {

/// What the hint shows the user: the next step that the rules would take from a touch now, or why
/// there is none.
enum class hint_step {
    partner,      // the selected card's partner in row "a": a touch pairs them
    put_back,     // the selected card, which has no partner in row "a": a touch puts it back
    pair,         // two cards of row "a" of one value: a touch on either selects it
    draw,         // seat "b"'s row: a touch draws one of its cards
    spend_draw,   // seat "b"'s row with 13 cards and no pair held: a touch spends the draw, refused
    pass,         // the pass control
    dealing,      // nothing: the deal's glides are still on their way
    seats_play,   // nothing: the computer seats are playing
    pair_waits,   // nothing: the user's pair waits on the spots for its discard
    paused,       // nothing: the game is paused
    ended,        // nothing: the game is over
};

/// The hint's answer. `cards` are card numbers (1 to 49): the lit card(s) for partner, put_back
/// and pair; 0 where unused.
struct move_hint {
    hint_step step = hint_step::ended;
    int cards[2] = {0, 0};
    bool operator==(const move_hint& o) const {
        return step == o.step && cards[0] == o.cards[0] && cards[1] == o.cards[1];
    }
};

/// The step to show on `table`, asked of `decide_touch` (what each touch would do) and taken in this
/// order: the selected card's partner, else the selected card; a pair in row "a"; a draw from seat "b"
/// while one is allowed; the pass. Touches nothing. `paused`: the game's clock stands still.
move_hint hint_for(const table_record& table, bool paused);

}  // namespace grumkin
