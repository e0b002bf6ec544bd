#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "table/card_state.h"

namespace grumkin {

class scene;

/// Says what a sighted player sees happen on the table, one short sentence an event: the deal, the
/// user's turn, a card the user drew (by value and suit), a draw between seats, a card selected or
/// put back, a pair discarded and by whom, and the result. It learns the events by comparing the
/// card table and the turn fields with what they were after the frame before, so the rules need not
/// know that anyone listens.
class table_announcer {
public:
    /// Looks at the table after a frame of `s` (nullptr between scenes) and announces what changed.
    void observe(const scene* s);

private:
    void forget(const scene* s);

    const scene* scene_ = nullptr;
    std::array<std::string, card_state::card_count> owner_{};
    /// The seat whose row each card last lay in: who discarded it, once it is gone.
    std::array<std::string, card_state::card_count> seat_of_{};
    bool dealt_ = false;
    bool stopped_ = false;
    bool result_shown_ = false;
    std::int32_t turn_said_at_pass_ = -1;  // `pass_clicked` when the user's turn was last said
};

}  // namespace grumkin
