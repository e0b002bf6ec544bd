#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/sequence.h"

namespace grumkin {

/// One loaded scene: its objects, their components in creation order, pending body moves
/// and the timed sequences its components started.
class scene {
public:
    explicit scene(std::string name) : name_(std::move(name)) {}
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;
    ~scene();

    const std::string& name() const { return name_; }

    game_object& create_object(std::string name, game_object* parent = nullptr);
    /// First object with this name, active or not.
    game_object* find(std::string_view name) const;
    /// The first object with this name is here and active in its hierarchy, as a player sees it.
    bool shown(std::string_view name) const;
    const std::vector<std::unique_ptr<game_object>>& objects() const { return objects_; }

    sequence_runner& sequences() { return sequences_; }
    const sequence_runner& sequences() const { return sequences_; }

    // Frame phases, called by the engine in this order.
    void physics_step();
    void start_and_update();
    /// Starts the component now if it has not started and its object is active.
    void start_component(component& c);
    void resume_sequences(double now, std::uint64_t frame) { sequences_.resume_due(now, frame); }
    void late_update();

private:
    friend class game_object;
    friend class kinematic_body;
    void register_component(component* c) { components_.push_back(c); }
    void queue_move(kinematic_body* b) { pending_moves_.push_back(b); }

    std::string name_;
    std::vector<std::unique_ptr<game_object>> objects_;
    std::vector<component*> components_;
    std::vector<kinematic_body*> pending_moves_;
    sequence_runner sequences_;
};

}  // namespace grumkin
