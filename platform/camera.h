#pragma once

#include <optional>

#include "platform/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"
#include "platform/vec3.h"

namespace grumkin {

class scene;

/// A half-line from `origin` along `direction` (not necessarily of unit length).
struct ray {
    vec3 origin;
    vec3 direction;
};

/// A world point on the screen: layout points, and its distance from the camera along the view axis.
struct projected_point {
    vec2 point;
    float depth = 0.0f;
};

/// A perspective camera: the one mapping from world to screen that drawing and picking share, so a
/// tap lands on what is drawn. World axes as the scenes use them: looking along +z with `up`
/// pointing up on the screen, +x runs to the right when `up` is +y (and to the left when it is -y).
class camera final : public component {
public:
    vec3 position{};
    vec3 target{0.0f, 0.0f, 1.0f};
    vec3 up{0.0f, 1.0f, 0.0f};
    /// Full vertical opening in degrees, kept on screens at least `fit_aspect` wide for their height;
    /// narrower ones keep the width that `fit_aspect` shows instead.
    float vertical_fov = 60.0f;
    float fit_aspect = 16.0f / 9.0f;
    /// Screens narrower than `min_aspect` or wider than `max_aspect` show bars beside the picture.
    float min_aspect = 4.0f / 3.0f;
    float max_aspect = 21.0f / 9.0f;
    float near_plane = 0.05f;

    /// The part of a screen of `screen` layout points that the camera draws into: inside the screen's
    /// safe insets (`screen_safe_insets`), with bars beside it outside the aspects it allows.
    rect viewport(vec2 screen) const;
    /// Where `p` shows on that screen; nullopt for a point behind the near plane.
    std::optional<projected_point> project(vec3 p, vec2 screen) const;
    /// The ray from the camera through the screen point.
    ray screen_ray(vec2 point, vec2 screen) const;

    /// The first camera on an active object of the scene.
    static camera* main(const scene& s);

private:
    struct basis {
        vec3 forward, right, up;
        float tan_x, tan_y;
        rect view;
    };
    basis frame(vec2 screen) const;
};

float dot(vec3 a, vec3 b);
vec3 cross(vec3 a, vec3 b);
vec3 normalized(vec3 v);

}  // namespace grumkin
