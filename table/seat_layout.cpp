#include "table/seat_layout.h"

namespace grumkin::seat_layout {

namespace {
struct xy {
    float x, y;
};

// Each value is its own decimal constant, never a sum of steps, so every point is exact. These are
// world points; the camera looks at the table turned half round, so the player sees each row on the
// opposite side: "a" at the bottom, "b" on the right, "c" across at the top, "d" on the left.
constexpr xy rows[4][slots_per_row] = {
    // "a": one row at world top (the bottom of the screen)
    {{-5.5f, 2.8f}, {-4.5f, 2.8f}, {-3.5f, 2.8f}, {-2.5f, 2.8f}, {-1.5f, 2.8f}, {-0.5f, 2.8f}, {0.5f, 2.8f},
     {1.5f, 2.8f}, {2.5f, 2.8f}, {3.5f, 2.8f}, {4.5f, 2.8f}, {5.5f, 2.8f}, {6.5f, 2.8f}},
    // "b": two columns at world left (the right of the screen)
    {{-7.6f, -0.4f}, {-7.6f, -1.1f}, {-7.6f, -1.8f}, {-7.6f, -2.5f}, {-7.6f, -3.2f}, {-7.6f, -3.9f}, {-7.6f, -4.6f},
     {-6.4f, -0.4f}, {-6.4f, -1.1f}, {-6.4f, -1.8f}, {-6.4f, -2.5f}, {-6.4f, -3.2f}, {-6.4f, -3.9f}},
    // "c": one row at world bottom, right to left (the top of the screen)
    {{5.8f, -4.8f}, {5.0f, -4.8f}, {4.2f, -4.8f}, {3.4f, -4.8f}, {2.6f, -4.8f}, {1.8f, -4.8f}, {1.0f, -4.8f},
     {0.2f, -4.8f}, {-0.6f, -4.8f}, {-1.4f, -4.8f}, {-2.2f, -4.8f}, {-3.0f, -4.8f}, {-3.8f, -4.8f}},
    // "d": three columns at world right (the left of the screen), their lowest cards far enough
    // above row "a"'s left end that its turn glow clears them
    {{7.62f, -1.8f}, {7.62f, -1.1f}, {7.62f, -0.4f}, {7.62f, 0.3f}, {7.62f, 1.0f}, {6.4f, -1.8f}, {6.4f, -1.1f},
     {6.4f, -0.4f}, {6.4f, 0.3f}, {6.4f, 1.0f}, {5.2f, -1.8f}, {5.2f, -1.1f}, {5.2f, -0.4f}},
};

// Later slots lie lower, so a row's cards overlap in slot order.
constexpr float depth[slots_per_row] = {9.95f, 9.91f, 9.85f, 9.81f, 9.75f, 9.71f, 9.65f,
                                        9.61f, 9.55f, 9.51f, 9.45f, 9.41f, 9.35f};
}  // namespace

std::optional<int> seat_index(std::string_view owner) {
    if (owner == "a") return 0;
    if (owner == "b") return 1;
    if (owner == "c") return 2;
    if (owner == "d") return 3;
    return std::nullopt;
}

std::optional<vec3> slot_point(int seat, std::int32_t slot) {
    if (seat < 0 || seat > 3 || slot < 1 || slot > slots_per_row) return std::nullopt;
    const xy p = rows[seat][slot - 1];
    return vec3{p.x, p.y, depth[slot - 1]};
}

std::optional<vec3> spot_point(std::string_view owner) {
    if (owner == "pair_a") return vec3{-1.5f, -1.0f, 10.0f};
    if (owner == "pair_b") return vec3{1.5f, -1.0f, 10.0f};
    if (owner == "destroy") return vec3{10.0f, 10.0f, 10.0f};
    return std::nullopt;
}

}  // namespace grumkin::seat_layout
