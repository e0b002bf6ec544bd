#pragma once

#include <string>

namespace grumkin {

/// A game in progress as the store keeps it: the format's version and the game's own text of the table.
struct stored_snapshot {
    int version = 0;
    std::string body;
    bool operator==(const stored_snapshot&) const = default;
};

}  // namespace grumkin
