#pragma once

#include <cstdint>

namespace grumkin {

/// An 8-bit RGBA colour of the UI; opaque unless said otherwise.
struct color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    friend constexpr bool operator==(color x, color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
    friend constexpr bool operator!=(color x, color y) { return !(x == y); }
};

namespace colors {
inline constexpr color white{255, 255, 255, 255};
inline constexpr color black{0, 0, 0, 255};
inline constexpr color transparent{0, 0, 0, 0};
}  // namespace colors

}  // namespace grumkin
