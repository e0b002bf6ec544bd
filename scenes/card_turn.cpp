#include "scenes/card_turn.h"

#include <cmath>

#include "table/card_state.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "table/card_mover.h"
#include "scenes/game_scene.h"

namespace grumkin {

float card_turn::turn_seconds() {
    // Reduced motion: the card shows its new side almost at once, as its glide lands almost at once.
    const float seconds = 0.3f * card_state::game_time_scale;
    return card_mover::reduced_motion ? seconds / card_mover::reduced_motion_speedup : seconds;
}

bool card_turn::face_up(float r) {
    r = std::fmod(r, 360.0f);
    if (r < 0.0f) r += 360.0f;
    return r > 90.0f && r < 270.0f;
}

void card_turn::start() { target_face_ = face_up(object().rotation_z()); }

void card_turn::update() {
    const bool face = face_up(object().rotation_z());
    if (face != target_face_) {
        // A turn back before the last one ended goes on from where that one is.
        progress_ = turning_ ? 1.0f - progress_ : 0.0f;
        target_face_ = face;
        turning_ = true;
    }
    if (!turning_) return;
    const vec3 p = object().position();
    if (p.x == deck_point.x && p.y == deck_point.y && p.z == deck_point.z) return;
    progress_ += engine::get().delta_time() / turn_seconds();
    if (progress_ >= 1.0f) {
        progress_ = 0.0f;
        turning_ = false;
    }
}

bool card_turn::face_shown() const { return turning_ && progress_ < 0.5f ? !target_face_ : target_face_; }

float card_turn::width_share() const {
    if (!turning_) return 1.0f;
    return static_cast<float>(std::fabs(std::cos(progress_ * 3.14159265358979)));
}

}  // namespace grumkin
