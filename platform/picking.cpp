#include "platform/picking.h"

#include <cmath>

#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {

game_object* pick_world(const scene& s, vec2 point, vec2 screen) {
    const camera* cam = camera::main(s);
    if (!cam) return nullptr;
    const ray r = cam->screen_ray(point, screen);
    if (std::fabs(r.direction.z) < 1e-9f) return nullptr;
    game_object* nearest = nullptr;
    float nearest_t = 0.0f;
    for (const auto& o : s.objects()) {
        if (!o->has_collider() || o->get_component<rect_transform>() || !o->active_in_hierarchy()) continue;
        const vec2 size = o->collider_size();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        const vec3 p = o->position();
        const float t = (p.z - r.origin.z) / r.direction.z;
        if (t <= 0.0f) continue;
        const vec3 hit = r.origin + r.direction * t;
        if (std::fabs(hit.x - p.x) > size.x * 0.5f || std::fabs(hit.y - p.y) > size.y * 0.5f) continue;
        // Ties go to the later object, which is drawn over an earlier one at the same depth.
        if (!nearest || t <= nearest_t) {
            nearest = o.get();
            nearest_t = t;
        }
    }
    return nearest;
}

game_object* pick(const scene& s, vec2 point, vec2 screen) {
    if (game_object* ui = hit_test(s, point)) return ui;
    return pick_world(s, point, screen);
}

}  // namespace grumkin
