#pragma once

#include <cstdint>
#include <string>

#include "table/card_mover.h"

namespace grumkin {

/// The dealer: deals a new game when the game scene starts, or puts the kept game back when asked to continue.
class single_card final : public card_mover {
public:
    void start() override;
    /// After the frame's glide steps: once the last of the deal's glides has ended, the cards count.
    void late_update() override;

    /// Deals one of the stored orders: twelve cards to each seat, a thirteenth to a random seat.
    void fire_main_action();
    /// "a".."d" with equal chances.
    std::string owner_of_13th_card();
    /// The deal's own placing: records owner and slot, turns the user's cards face up, raises no cue.
    void pose_card(const std::string& player, std::int32_t i, int card_number);
};

}  // namespace grumkin
