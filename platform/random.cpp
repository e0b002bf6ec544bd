/*
 * Spreads a 64-bit seed over four state words, steps them in `next` and maps the output onto an
 * interval in `range`. The same seed and calls give the same numbers.
 */
#include "platform/random.h"

#include <random>

namespace grumkin {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

random_source::random_source() {
    std::random_device rd;
    seed_with((std::uint64_t{rd()} << 32) ^ rd());
}

void random_source::seed_with(std::uint64_t seed) {
    // `splitmix` advances `seed` by reference, so the four words differ and the all-zero state,
    // which the generator could never leave, cannot arise.
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t random_source::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int random_source::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widening before the subtraction keeps the full int range from overflowing. For 1 to 6 the
    // span is 6, and the top 4 of the 2^64 outputs are drawn again.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

}  // namespace grumkin
