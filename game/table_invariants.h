#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "table/card_state.h"
#include "platform/game_object.h"

namespace grumkin {

/// What the card objects show of a table at a frame boundary, beside the card table itself: for each card
/// whether its face shows and whether it has come to rest where its owner and slot put it, and the loser
/// the result panel names.
struct table_facts {
    struct card {
        bool face_up = false;
        /// Its glide has ended: a face is judged only then.
        bool settled = true;
    };
    std::array<card, card_state::card_count> cards{};
    std::string loser;
    /// The table these are the objects of (set by `live`: the card table itself).
    const table_record* table = nullptr;

    /// What the objects show of the live table; entry n - 1 of `card_objects` is card n's object (a
    /// missing one counts as face down and at rest).
    static table_facts live(const std::vector<game_object*>& card_objects, std::string loser);

    /// Who holds the grumkin in `table`; "nomad" without one.
    std::string grumkin_holder() const;
};

/// Who holds the grumkin, the user's selected grumkin counting as the user's.
std::string grumkin_holder(const table_record& t);

/// "card N": how the table's reports and refusals name card number `n`.
std::string card_text(int n);

/// More passes than any game takes: a kept counter beyond it is damage, and the next pass could overflow.
inline constexpr std::int32_t max_passes_of_a_game = 10000;

/// Whether a card object's turn shows its face.
bool face_shows(const game_object* o);

/// Every rule that the table `t`, with the faces and rests of `shown`, breaks, one line each, in a fixed
/// order; empty when it keeps them all:
/// - each card has one owner code that play uses and a slot that fits it (1 to 13 in a row, the
///   remembered slot for the user's selection, 0 elsewhere); an undealt table is all "nomad", with no
///   selection, pass, pair or end left from a game;
/// - no two cards of a row share a slot;
/// - at most 13 cards a row, the user's selection counted in row "a"; at most one selected card,
///   on the first spot and as the selection fields describe it; every other card on the first spot
///   is half of a pair whose other half is on the second;
/// - the faces of cards at rest: row "a", the selection and the pairs on the spots face up, the
///   computer seats' rows face down;
/// - the pair counter matches the discard pile (pairs discarded plus pairs on the spots), only
///   pairs are discarded and never the grumkin;
/// - the turn fields form a combination that play can reach;
/// - an ended game has exactly one loser, a seat, and every other card discarded;
/// - the cards keep the pack's names and values.
std::vector<std::string> broken_table_rules(const table_record& t, const table_facts& shown);

}  // namespace grumkin
