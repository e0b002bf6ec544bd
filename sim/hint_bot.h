#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/random.h"
#include "platform/scene.h"

namespace grumkin {

/// Plays seat "a" by the hint alone: presses the hint control, then does what it lights (a lit
/// card, a card of the lit row of seat "b" picked at random, or the pass control), and asks again.
/// While the hint says there is nothing to do it waits for its light to go, and asks again.
class hint_bot {
public:
    explicit hint_bot(std::uint64_t seed) : random_(seed) {}

    /// The object to touch next; nothing while the hint's sentence says to wait, or in another scene.
    std::optional<std::string> next_touch(const scene& s);
    /// Presses of the hint control so far.
    long long hints() const { return hints_; }

private:
    random_source random_;
    long long hints_ = 0;
};

}  // namespace grumkin
