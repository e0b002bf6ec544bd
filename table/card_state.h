#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace grumkin {

/// The card table: one process-wide record of the 49 cards, the user's selection and the turn.
/// Entry n - 1 of each list belongs to card n. The component itself only sets the game's clock.
class card_state final : public component {
public:
    static constexpr int card_count = 49;
    static constexpr int grumkin_card = 49;

    using names = std::array<std::string, card_count>;
    using numbers = std::array<std::int32_t, card_count>;

    /// The pack's names and values in card-number order.
    static const names& pack_names();
    static const numbers& pack_values();

    static inline names card_name = pack_names();
    static inline numbers card_value = pack_values();
    static inline std::array<std::string, card_count> card_owner = [] {
        std::array<std::string, card_count> a;
        a.fill("nomad");
        return a;
    }();
    static inline numbers card_location{};

    static inline bool pairing_a_moved = false;
    static inline std::int32_t pairing_a_value = 0;
    static inline std::int32_t pairing_a_board_location = 0;
    static inline std::int32_t pairing_a_nu_in_cardarray = 0;

    static inline bool stop_playing = false;
    static inline bool can_borrow_one = true;
    static inline bool must_borrow_card = true;
    static inline std::int32_t pass_clicked = 0;
    static inline std::int32_t pairing_count_process_1_24 = 0;

    /// The user's pair is on the pairing spots, waiting to be discarded.
    static inline bool pairing_a_pending = false;
    /// The end-of-game check has named this game's loser; a game ends once.
    static inline bool game_ended = false;
    /// The user's draw of this turn was refused (row "a" held 13 cards) and so spent; the next
    /// accepted pass clears it. Not kept with a game: it only chooses a hint's words.
    static inline bool draw_spent_by_refusal = false;
    /// The dealer's glides are still on their way: no card touch or pass counts until the last ends.
    static inline bool cards_being_dealt = false;

    /// Every field back to its value before the first game.
    static void reset_card_table();

    /// The game runs its clock three times as fast as real time.
    static constexpr float game_time_scale = 3.0f;
    void start() override;
};

}  // namespace grumkin
