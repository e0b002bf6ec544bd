/*
 * A pair of floats with componentwise arithmetic and exact comparison, so values that differ by
 * rounding alone are unequal.
 */
#pragma once

namespace grumkin {

struct vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(vec2 a, vec2 b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(vec2 a, vec2 b) { return !(a == b); }
};

// Needs no square root; compare it with a squared distance.
constexpr float sqr_magnitude(vec2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace grumkin
