/*
 * Maps world points to the screen and screen points back to rays. Both directions take their axes,
 * half-angle tangents and picture rectangle from frame(), which gets the rectangle from
 * viewport(), so a change there keeps drawing and picking in step.
 */
#include "platform/camera.h"

#include <cmath>

#include "platform/scene.h"
#include "platform/ui/screen.h"

namespace grumkin {

float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

vec3 normalized(vec3 v) {
    const float l = std::sqrt(sqr_magnitude(v));
    // A zero vector comes back as it is instead of being divided by zero.
    return l > 0.0f ? v * (1.0f / l) : v;
}

rect camera::viewport(vec2 screen) const {
    if (screen.x <= 0.0f || screen.y <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    // The picture lies in the screen's safe part, so no card sits under a notch or on a home bar.
    const safe_insets in = clamped_safe_insets(screen_safe_insets(), screen.x, screen.y);
    const rect safe{in.left, in.top, screen.x - in.left - in.right, screen.y - in.top - in.bottom};
    const float aspect = safe.w / safe.h;
    if (aspect < min_aspect) {
        // Too narrow, so the width stays: a 900 x 900 safe part at 4:3 gives h = 675, moved down
        // 112.5.
        const float h = safe.w / min_aspect;
        return {safe.x, safe.y + (safe.h - h) * 0.5f, safe.w, h};
    }
    if (aspect > max_aspect) {
        // Too wide, so the height stays: 2800 x 900 at 21:9 gives w = 2100, moved right 350.
        const float w = safe.h * max_aspect;
        return {safe.x + (safe.w - w) * 0.5f, safe.y, w, safe.h};
    }
    return safe;
}

camera::basis camera::frame(vec2 screen) const {
    basis b;
    b.forward = normalized(target - position);
    // Left-handed, as the scenes' coordinates are: right = up x forward.
    b.right = normalized(cross(up, b.forward));
    // Already of unit length, since forward and right are perpendicular unit vectors; that needs
    // `up` not to be parallel to the view.
    b.up = cross(b.forward, b.right);
    b.view = viewport(screen);
    const float aspect = b.view.h > 0.0f ? b.view.w / b.view.h : 1.0f;
    float tan_y = std::tan(vertical_fov * 0.5f * 3.14159265f / 180.0f);
    // Holds tan_x at its fit_aspect value: at 4:3 against 16:9, tan_y grows by 4/3.
    if (aspect < fit_aspect) tan_y *= fit_aspect / aspect;
    b.tan_y = tan_y;
    b.tan_x = tan_y * aspect;
    return b;
}

std::optional<projected_point> camera::project(vec3 p, vec2 screen) const {
    const basis b = frame(screen);
    const vec3 v = p - position;
    const float z = dot(v, b.forward);
    // With a positive near_plane this also keeps z above zero for the divisions below.
    if (z < near_plane) return std::nullopt;
    const float nx = dot(v, b.right) / (z * b.tan_x);
    const float ny = dot(v, b.up) / (z * b.tan_y);
    // Layout y grows downwards, hence 1 - ny; points outside the picture are still returned.
    return projected_point{{b.view.x + (nx + 1.0f) * 0.5f * b.view.w, b.view.y + (1.0f - ny) * 0.5f * b.view.h}, z};
}

ray camera::screen_ray(vec2 point, vec2 screen) const {
    const basis b = frame(screen);
    const float nx = b.view.w > 0.0f ? (point.x - b.view.x) / b.view.w * 2.0f - 1.0f : 0.0f;
    const float ny = b.view.h > 0.0f ? 1.0f - (point.y - b.view.y) / b.view.h * 2.0f : 0.0f;
    // The forward part has length 1, so origin + direction * t lies at depth t as project()
    // measures it.
    return {position, b.forward + b.right * (nx * b.tan_x) + b.up * (ny * b.tan_y)};
}

camera* camera::main(const scene& s) {
    for (const auto& o : s.objects())
        if (o->active_in_hierarchy())
            if (auto* c = o->get_component<camera>()) return c;
    return nullptr;
}

}  // namespace grumkin
