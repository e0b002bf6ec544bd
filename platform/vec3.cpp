/*
 * Moves a point in a straight line; equal points return early, so the division never sees a zero
 * length.
 */
#include "platform/vec3.h"

#include <cmath>

namespace grumkin {

vec3 move_towards(vec3 from, vec3 to, float max_step) {
    const vec3 d = to - from;
    const float sq = sqr_magnitude(d);
    if (sq == 0.0f || (max_step >= 0.0f && sq <= max_step * max_step)) return to;
    const float dist = std::sqrt(sq);
    return from + d * (max_step / dist);
}

}  // namespace grumkin
