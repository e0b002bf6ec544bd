#pragma once

#include "platform/ui/vec2.h"

namespace grumkin {

/// A rectangle on the screen in layout points: origin top-left, y down.
struct rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    /// Left and top edges inside, right and bottom edges outside, so neighbours never share a point.
    constexpr bool contains(vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }

    friend constexpr bool operator==(const rect& a, const rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    friend constexpr bool operator!=(const rect& a, const rect& b) { return !(a == b); }
};

}  // namespace grumkin
