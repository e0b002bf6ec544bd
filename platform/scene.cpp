/*
 * Runs a scene's components through the phases of a frame and takes the scene down. Components are
 * held as plain pointers, started once when their object is active, then updated in creation
 * order.
 */
#include "platform/scene.h"

namespace grumkin {

scene::~scene() {
    // Sequences go first: their frames may still refer to the components that own them.
    sequences_.clear();
    pending_moves_.clear();
    components_.clear();
    objects_.clear();
}

game_object& scene::create_object(std::string name, game_object* parent) {
    objects_.push_back(std::make_unique<game_object>(*this, std::move(name)));
    game_object& o = *objects_.back();
    if (parent) o.set_parent(parent);
    return o;
}

game_object* scene::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->name() == name) return o.get();
    return nullptr;
}

bool scene::shown(std::string_view name) const {
    const game_object* o = find(name);
    return o && o->active_in_hierarchy();
}

void scene::physics_step() {
    for (kinematic_body* b : pending_moves_) b->land();
    pending_moves_.clear();
}

void scene::start_component(component& c) {
    if (c.started_ || !c.object().active_in_hierarchy()) return;
    // Set before the call, so a start() that leads back here does not start the component twice.
    c.started_ = true;
    c.start();
}

void scene::start_and_update() {
    // Components added during this phase wait for the next frame.
    const std::size_t n = components_.size();
    // Indexed, not iterated: a start() may add components and move the vector's storage.
    for (std::size_t i = 0; i < n; ++i) start_component(*components_[i]);
    for (std::size_t i = 0; i < n; ++i) {
        component* c = components_[i];
        // An earlier component's start or update may have switched this object off in the same
        // frame.
        if (c->started_ && c->object().active_in_hierarchy()) c->update();
    }
}

void scene::late_update() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        component* c = components_[i];
        if (c->started_ && c->object().active_in_hierarchy()) c->late_update();
    }
}

}  // namespace grumkin
