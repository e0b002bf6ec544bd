#pragma once

#include "platform/component.h"

namespace grumkin {

/// What a card shows while it turns over: the rules turn a card object at once (its own z turn),
/// and this component, beside it, plays that turn out for the eye. The side shown narrows to the
/// card's edge and the other side widens from it; the new side shows from the midpoint on. A card
/// still waiting in the pack keeps its old side until it sets off.
class card_turn final : public component {
public:
    /// Seconds of game time a turn takes (0.3 s of real time at the game's speed).
    static float turn_seconds();

    void start() override;
    void update() override;

    /// The side drawn now: true for the face.
    bool face_shown() const;
    /// The card's drawn width as a share of its full width: 1 at rest, 0 at the turn's midpoint.
    float width_share() const;
    /// 0 at rest or before the turn sets off, rising to 1 at its end.
    float progress() const { return turning_ ? progress_ : 0.0f; }
    bool turning() const { return turning_; }

    /// A card shows its face when its own turn is a half turn (give or take a quarter).
    static bool face_up(float rotation_z);

private:
    bool target_face_ = false;
    bool turning_ = false;
    float progress_ = 0.0f;
};

}  // namespace grumkin
