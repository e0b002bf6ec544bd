#pragma once

#include <cstdint>
#include <string>

namespace grumkin {

class scene;

/// Says what a sighted player sees happen on the table, one short sentence an event: the deal, the
/// user's turn, a card the user drew (by value and suit), a draw between seats, a card selected or
/// put back, a pair discarded and by whom, and the result. It reads the table's events on from
/// where it stopped after the frame before.
class table_announcer {
public:
    /// Reads what happened in a frame of `s` (nullptr between scenes) and announces it.
    void observe(const scene* s);

private:
    const scene* scene_ = nullptr;
    std::uint64_t read_ = 0;
    /// The turn came to the user; said once play is on (not while a panel is up).
    bool turn_due_ = false;
    /// The game's loser, said when the result panel shows.
    std::string loser_;
};

}  // namespace grumkin
