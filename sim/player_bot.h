#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/random.h"

namespace grumkin {

/// Plays seat "a" the way a careful player would, one touch at a time, from what the table shows:
/// pair every own pair, draw one card of "b" when allowed (and pair it if it pairs), then pass.
class player_bot {
public:
    explicit player_bot(std::uint64_t seed) : random_(seed) {}

    /// The name of the object to touch next (a card or the pass control); nothing while the
    /// user may not play or a pair is waiting to be discarded.
    std::optional<std::string> next_touch(const std::string& pass_control);

private:
    random_source random_;
};

}  // namespace grumkin
