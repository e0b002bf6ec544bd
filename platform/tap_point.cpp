/*
 * Finds where to tap an object by trying candidate points and asking `pick` whether each one hits
 * that very object. Objects with a layout rectangle are tried at its centre only; others are
 * sampled on a grid and projected through the main camera.
 */
#include "platform/tap_point.h"

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/picking.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {

std::optional<vec2> tap_point(const scene& s, const game_object& target, vec2 screen) {
    if (!target.active_in_hierarchy()) return std::nullopt;
    const auto reaches = [&](vec2 p) {
        return p.x >= 0 && p.y >= 0 && p.x < screen.x && p.y < screen.y && pick(s, p, screen) == &target;
    };
    if (const auto* r = target.get_component<rect_transform>()) {
        const vec2 c = r->screen_rect().center();
        if (reaches(c)) return c;
        return std::nullopt;
    }
    const camera* cam = camera::main(s);
    if (!cam) return std::nullopt;
    // Points across the card, nearest its middle first: the part a neighbour leaves uncovered.
    const vec3 p = target.position();
    const vec2 size = target.collider_size();
    std::optional<vec2> best;
    float best_d = 0.0f;
    constexpr int n = 6;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // Seven steps each way span the middle 90% of the collider, from -0.45 to 0.45 of its
            // size, with i = j = 3 at the centre.
            const float u = (static_cast<float>(i) / n - 0.5f) * 0.9f, v = (static_cast<float>(j) / n - 0.5f) * 0.9f;
            const auto q = cam->project({p.x + u * size.x, p.y + v * size.y, p.z}, screen);
            if (!q || !reaches(q->point)) continue;
            const float d = u * u + v * v;
            // Distance is in shares of the size, not pixels; ties keep the earlier point.
            if (!best || d < best_d) {
                best = q->point;
                best_d = d;
            }
        }
    return best;
}

}  // namespace grumkin
