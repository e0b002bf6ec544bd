#pragma once

#include "platform/sequence.h"
#include "platform/vec3.h"

namespace grumkin {

class game_object;

/// A body moved only by code. A move lands at the next physics step; setting the object's
/// position directly is immediate.
class kinematic_body {
public:
    explicit kinematic_body(game_object& owner) : owner_(owner) {}

    vec3 position() const;
    void move_position(vec3 target);
    bool move_pending() const { return pending_; }

    /// The sequence that currently drives this body; starting a new driver stops the old one, so
    /// two glides never pull one card towards two targets.
    sequence_ref driver;

private:
    friend class scene;
    void land();

    game_object& owner_;
    vec3 pending_target_{};
    bool pending_ = false;
};

}  // namespace grumkin
