#pragma once

#include "platform/sequence.h"

namespace grumkin {

class game_object;
class scene;

/// Behaviour attached to a game object. Awake when added, start before its first update,
/// update (and late update) every frame while its object is active; destroyed with its scene.
class component {
public:
    component() = default;
    component(const component&) = delete;
    component& operator=(const component&) = delete;
    virtual ~component() = default;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    /// After the frame's due sequences, while its object is active: sees the state the frame leaves.
    virtual void late_update() {}
    /// A touch landed on this component's object (its collider).
    virtual void on_mouse_down() {}

    game_object& object() const { return *object_; }
    scene& owning_scene() const;
    bool started() const { return started_; }

    /// Starts a timed sequence owned by this component; its first step runs before this returns.
    sequence_ref start_sequence(sequence s);
    void stop_sequence(sequence_ref ref);
    bool sequence_running(sequence_ref ref) const;
    /// Sequences of this component that have not ended.
    std::size_t sequence_count() const;

private:
    friend class game_object;
    friend class scene;
    game_object* object_ = nullptr;
    bool started_ = false;
};

}  // namespace grumkin
