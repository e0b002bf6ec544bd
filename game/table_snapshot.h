#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/card_state.h"
#include "platform/game_object.h"
#include "platform/snapshot_store.h"

namespace grumkin {

/// The card table at a quiet point of a game (the user's turn, nothing moving), as much of it as a game
/// needs to go on after the process is gone: the table's kept fields (every card's owner and slot, the
/// selection, the turn fields and the pair counter; the others keep their values before a game) and every
/// card's face.
struct table_snapshot : table_record {
    /// The text layout of `encode`; a kept game of another version is refused, never guessed at.
    static constexpr int format_version = 1;

    /// Entry n - 1: card n's face shows.
    std::array<bool, card_count> face_up{};

    /// The same kept fields and faces: all a snapshot carries (the other fields keep their first values).
    bool operator==(const table_snapshot& other) const;

    /// The kept fields of the live card table; a card's face shows when its object (entry n - 1 for card n)
    /// is turned by 180 degrees. A missing object counts as face down.
    static table_snapshot take(const std::vector<game_object*>& card_objects);

    /// Whether the live card table and card objects are this snapshot, as `take` would read them; without
    /// building one, so that a quiet frame with nothing changed costs little.
    bool is_live(const std::vector<game_object*>& card_objects) const;

    /// One line per card ("card N OWNER SLOT FACE"), then the selection, turn and pair-counter lines.
    stored_snapshot encode() const;
    /// The snapshot in `stored`, or nothing with `why` set when it is of another version, unreadable, or
    /// describes a table that no game can be in at a quiet point (see `check`).
    static std::optional<table_snapshot> decode(const stored_snapshot& stored, std::string& why);
    /// Why this table cannot be the user's turn of a game in progress, or empty when it can.
    std::string check() const;

    /// Puts the snapshot into the card table and every card object on its slot (the selected card on the
    /// "pair_a" spot, discarded ones where discarded cards are held) with its face as it was; the user's turn.
    void apply(const std::vector<game_object*>& card_objects) const;
};

}  // namespace grumkin
