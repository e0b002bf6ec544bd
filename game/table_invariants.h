#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "table/card_state.h"
#include "platform/game_object.h"

namespace grumkin {

/// What is known of a card table at a frame boundary: the card table's fields, and for each card
/// whether its face shows and whether it has come to rest where its owner and slot put it.
/// The simulator, the kept-game check and the fuzz targets all judge a table through this.
struct table_facts {
    struct card {
        std::string owner = "nomad";
        std::int32_t slot = 0;
        bool face_up = false;
        /// Its glide has ended: a face is judged only then.
        bool settled = true;
    };
    std::array<card, card_state::card_count> cards{};

    bool pairing_a_moved = false;
    std::int32_t pairing_a_value = 0;
    std::int32_t pairing_a_board_location = 0;
    std::int32_t pairing_a_nu_in_cardarray = 0;
    /// The user's pair waits on the spots to be discarded.
    bool pairing_a_pending = false;

    bool stop_playing = false;
    bool can_borrow_one = true;
    bool must_borrow_card = true;
    std::int32_t pass_clicked = 0;
    std::int32_t pairing_count_process_1_24 = 0;

    /// The end-of-game check has named `loser`.
    bool game_ended = false;
    std::string loser;

    /// The live card table; entry n - 1 of `card_objects` is card n's object (a missing one counts
    /// as face down and at rest).
    static table_facts live(const std::vector<game_object*>& card_objects, std::string loser);

    /// Who holds the grumkin, the user's selected grumkin counting as the user's.
    std::string grumkin_holder() const;
};

/// More passes than any game takes: a kept counter beyond it is damage, and the next pass could overflow.
inline constexpr std::int32_t max_passes_of_a_game = 10000;

/// Whether a card object's turn shows its face.
bool face_shows(const game_object* o);

/// Every rule of the table that `t` breaks, one line each, in a fixed order; empty when it keeps
/// them all:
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
/// - an ended game has exactly one loser, a seat, and every other card discarded.
std::vector<std::string> broken_table_rules(const table_facts& t);

}  // namespace grumkin
