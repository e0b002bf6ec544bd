#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/component.h"

namespace grumkin {

/// Which line of a kept game's text carries a field of the table (or none: the field is not kept).
enum class snapshot_line { card, selection, turn, pairs, none };

/// What the table's field list says of each field.
struct table_field {
    /// Its name in the card table.
    const char* name;
    /// Where a kept game writes it: entry by entry on the card lines, or as the next word of its line.
    snapshot_line kept;
};

/// The card table's fields as one value: 49 cards, the user's selection and the turn. Entry n - 1 of each
/// list belongs to card n. The default value is the table before the first game.
struct table_record {
    static constexpr int card_count = 49;

    using names = std::array<std::string, card_count>;
    using numbers = std::array<std::int32_t, card_count>;

    /// The pack's names and values in card-number order.
    static const names& pack_names();
    static const numbers& pack_values();
    static const names& undealt_owners();

    // The order of the fields is the order of the words of a kept game's lines.
    names card_name = pack_names();
    numbers card_value = pack_values();
    names card_owner = undealt_owners();
    numbers card_location{};

    bool pairing_a_moved = false;
    std::int32_t pairing_a_value = 0;
    std::int32_t pairing_a_board_location = 0;
    std::int32_t pairing_a_nu_in_cardarray = 0;

    bool stop_playing = false;
    bool can_borrow_one = true;
    bool must_borrow_card = true;
    std::int32_t pass_clicked = 0;
    std::int32_t pairing_count_process_1_24 = 0;

    /// The user's pair is on the pairing spots, waiting to be discarded.
    bool pairing_a_pending = false;
    /// The end-of-game check has named this game's loser; a game ends once.
    bool game_ended = false;
    /// The user's draw of this turn was refused (row "a" held 13 cards) and so spent; the next
    /// accepted pass clears it. Not kept with a game: it only chooses a hint's words.
    bool draw_spent_by_refusal = false;
    /// The dealer's glides are still on their way: no card touch or pass counts until the last ends.
    bool cards_being_dealt = false;

    bool operator==(const table_record&) const = default;
};

/// Calls `visit(table_field, &table_record::field)` for every field in declaration order: the one list
/// of the table's fields that the reset test, a kept game's text and the comparison of two tables walk.
template <class Visit>
void each_table_field(Visit&& visit) {
    using r = table_record;
    visit(table_field{"card_name", snapshot_line::none}, &r::card_name);  // the pack's, never changed by play
    visit(table_field{"card_value", snapshot_line::none}, &r::card_value);
    visit(table_field{"card_owner", snapshot_line::card}, &r::card_owner);
    visit(table_field{"card_location", snapshot_line::card}, &r::card_location);
    visit(table_field{"pairing_a_moved", snapshot_line::selection}, &r::pairing_a_moved);
    visit(table_field{"pairing_a_value", snapshot_line::selection}, &r::pairing_a_value);
    visit(table_field{"pairing_a_board_location", snapshot_line::selection}, &r::pairing_a_board_location);
    visit(table_field{"pairing_a_nu_in_cardarray", snapshot_line::selection}, &r::pairing_a_nu_in_cardarray);
    visit(table_field{"stop_playing", snapshot_line::turn}, &r::stop_playing);
    visit(table_field{"can_borrow_one", snapshot_line::turn}, &r::can_borrow_one);
    visit(table_field{"must_borrow_card", snapshot_line::turn}, &r::must_borrow_card);
    visit(table_field{"pass_clicked", snapshot_line::turn}, &r::pass_clicked);
    visit(table_field{"pairing_count_process_1_24", snapshot_line::pairs}, &r::pairing_count_process_1_24);
    // A game is kept at the user's turn with nothing moving: no pair waits, the game goes on, no deal glides.
    visit(table_field{"pairing_a_pending", snapshot_line::none}, &r::pairing_a_pending);
    visit(table_field{"game_ended", snapshot_line::none}, &r::game_ended);
    visit(table_field{"draw_spent_by_refusal", snapshot_line::none}, &r::draw_spent_by_refusal);
    visit(table_field{"cards_being_dealt", snapshot_line::none}, &r::cards_being_dealt);
}

/// The number of fields of the list above. A field added to `table_record` and not to the list stops the
/// build here: the binding names every field.
inline constexpr int table_field_count = 17;
inline void every_table_field_is_listed(table_record& t) {
    [[maybe_unused]] auto& [card_name, card_value, card_owner, card_location, pairing_a_moved, pairing_a_value,
                            pairing_a_board_location, pairing_a_nu_in_cardarray, stop_playing, can_borrow_one,
                            must_borrow_card, pass_clicked, pairing_count_process_1_24, pairing_a_pending, game_ended,
                            draw_spent_by_refusal, cards_being_dealt] = t;
}

/// The first field in which two tables differ, and for a list the card (its number, from 1; 0 for a
/// single field); nothing when `kept_only` and they differ in no kept field, or else when they are equal.
struct table_difference {
    table_field field;
    int card = 0;
};
std::optional<table_difference> first_difference(const table_record& a, const table_record& b, bool kept_only);

/// The card table: one process-wide record of the 49 cards, the user's selection and the turn, whose
/// fields go by their own names here. The component itself only sets the game's clock.
class card_state final : public component {
public:
    static constexpr int card_count = table_record::card_count;
    static constexpr int grumkin_card = 49;

    using names = table_record::names;
    using numbers = table_record::numbers;

    static const names& pack_names() { return table_record::pack_names(); }
    static const numbers& pack_values() { return table_record::pack_values(); }

    static inline table_record table{};

    static inline names& card_name = table.card_name;
    static inline numbers& card_value = table.card_value;
    static inline names& card_owner = table.card_owner;
    static inline numbers& card_location = table.card_location;

    static inline bool& pairing_a_moved = table.pairing_a_moved;
    static inline std::int32_t& pairing_a_value = table.pairing_a_value;
    static inline std::int32_t& pairing_a_board_location = table.pairing_a_board_location;
    static inline std::int32_t& pairing_a_nu_in_cardarray = table.pairing_a_nu_in_cardarray;

    static inline bool& stop_playing = table.stop_playing;
    static inline bool& can_borrow_one = table.can_borrow_one;
    static inline bool& must_borrow_card = table.must_borrow_card;
    static inline std::int32_t& pass_clicked = table.pass_clicked;
    static inline std::int32_t& pairing_count_process_1_24 = table.pairing_count_process_1_24;

    static inline bool& pairing_a_pending = table.pairing_a_pending;
    static inline bool& game_ended = table.game_ended;
    static inline bool& draw_spent_by_refusal = table.draw_spent_by_refusal;
    static inline bool& cards_being_dealt = table.cards_being_dealt;

    /// Every field back to its value before the first game.
    static void reset_card_table();

    /// The game runs its clock three times as fast as real time.
    static constexpr float game_time_scale = 3.0f;
    void start() override;
};

}  // namespace grumkin
