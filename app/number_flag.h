#pragma once

#include <cerrno>
#include <cstdlib>

namespace grumkin {

/// Reads a flag's value as a whole decimal number in [min, max]; false for anything else
/// (nothing, trailing characters, out of range), leaving `out` alone.
inline bool parse_whole_number(const char* text, long long min, long long max, long long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace grumkin
