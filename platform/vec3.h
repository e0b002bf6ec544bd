#pragma once

namespace grumkin {

struct vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend constexpr vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(vec3 a, vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr bool operator!=(vec3 a, vec3 b) { return !(a == b); }
};

constexpr float sqr_magnitude(vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

/// The point at most `max_step` from `from` on the way to `to`; `to` itself once within reach.
vec3 move_towards(vec3 from, vec3 to, float max_step);

}  // namespace grumkin
