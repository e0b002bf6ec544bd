#include "platform/picking.h"

#include <cmath>
#include <vector>

#include "platform/camera.h"
#include "platform/scene.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {

namespace {

bool dims(const game_object& o) {
    // Only a panel that takes touches takes them on its dim as well.
    if (!o.has_collider()) return false;
    const auto* img = o.get_component<image>();
    return img && img->enabled() && img->dim_behind().a > 0;
}

/// The place of the dimming panel in `order`; -1 for none.
std::ptrdiff_t dim_index(const std::vector<game_object*>& order) {
    for (auto i = static_cast<std::ptrdiff_t>(order.size()) - 1; i >= 0; --i)
        if (dims(*order[static_cast<std::size_t>(i)])) return i;
    return -1;
}

bool raised(const game_object* o) { return o && raised_above_panels(*o); }

}  // namespace

bool raised_above_panels(const game_object& o) {
    for (const game_object* p = &o; p; p = p->parent())
        if (p->get_component<above_panels>()) return true;
    return false;
}

const game_object* dimming_panel(const scene& s) {
    const std::vector<game_object*> order = draw_order(s);
    const std::ptrdiff_t d = dim_index(order);
    return d < 0 ? nullptr : order[static_cast<std::size_t>(d)];
}

bool under_the_dim(const scene& s, const game_object& o) {
    const std::vector<game_object*> order = draw_order(s);
    const std::ptrdiff_t d = dim_index(order);
    if (d < 0 || raised(&o)) return false;
    // Drawn at or after the panel: the panel itself, its controls, and whatever lies over it.
    for (std::size_t i = static_cast<std::size_t>(d); i < order.size(); ++i)
        if (order[i] == &o) return false;
    return true;
}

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
    const std::vector<game_object*> order = draw_order(s);
    const std::ptrdiff_t d = dim_index(order);
    for (auto i = static_cast<std::ptrdiff_t>(order.size()) - 1; i >= 0; --i) {
        game_object* o = order[static_cast<std::size_t>(i)];
        if (!o->has_collider()) continue;
        const auto* r = o->get_component<rect_transform>();
        if (!r || !r->screen_rect().contains(point)) continue;
        if (d < 0 || i >= d || raised(o)) return o;
        break;  // under the dim
    }
    if (d >= 0) return order[static_cast<std::size_t>(d)];
    return pick_world(s, point, screen);
}

}  // namespace grumkin
