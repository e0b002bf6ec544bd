#pragma once

#include <array>
#include <cstdint>

namespace grumkin {

/// The one source of uniform random integers. Implemented here rather than with the standard
/// distributions so that a seed gives the same games with every C++ library.
class random_source {
public:
    random_source();                    // seeded from the system's entropy
    explicit random_source(std::uint64_t seed) { seed_with(seed); }

    void seed_with(std::uint64_t seed);
    /// Uniform integer in [lo, hi], both inclusive; lo when hi < lo.
    int range(int lo, int hi);

    /// The generator's whole state: a game's record keeps it so that a replay draws the same numbers.
    using state_words = std::array<std::uint64_t, 4>;
    state_words state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
    void set_state(const state_words& s) {
        for (int i = 0; i < 4; ++i) s_[i] = s[i];
    }

private:
    std::uint64_t next();
    std::uint64_t s_[4] = {};
};

}  // namespace grumkin
