#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/random.h"
#include "platform/scene.h"

namespace grumkin {

/// A hand on seat "a" that touches anything at any moment, beside the careful player: any of the 49
/// cards whoever holds them, any control of an open panel, or the back key; during the deal, during
/// glides, during the computer seats' turns, under a panel that dims the table, with a card selected,
/// twice in one frame and right after a pass.
/// Whatever it touches, the table must keep its rules.
class touch_anything_bot {
public:
    explicit touch_anything_bot(std::uint64_t seed) : random_(seed) {}

    /// This frame's touches: object names, an empty name for the back key. `just_passed`: the careful
    /// player passed in this frame. `ended`: the game is over, so only cards are touched (the result
    /// panel's controls are the careful player's).
    std::vector<std::string> touches(const scene& s, bool just_passed, bool ended);

    /// How many touches of each kind were made, by kind ("card of row b", "control pause", ...), and
    /// how many fell in each moment worth trying ("during the deal", "under a dimming panel", ...:
    /// frames with touches for most, touches for the one under a panel).
    const std::map<std::string, long long>& kinds() const { return kinds_; }
    const std::map<std::string, long long>& moments() const { return moments_; }
    long long total() const { return total_; }

private:
    std::string pick(const scene& s, bool ended);
    void count_moment(const scene& s, bool just_passed, bool twice);

    random_source random_;
    std::map<std::string, long long> kinds_;
    std::map<std::string, long long> moments_;
    long long total_ = 0;
};

}  // namespace grumkin
