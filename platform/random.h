#pragma once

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

private:
    std::uint64_t next();
    std::uint64_t s_[4] = {};
};

}  // namespace grumkin
