/*
 * Links components and bodies to the scene of their object. Sequences run in the scene with the
 * component as their owner, and a body's move waits in the scene until `land` writes it to the
 * object.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/scene.h"

namespace grumkin {

scene& component::owning_scene() const { return object_->owning_scene(); }

sequence_ref component::start_sequence(sequence s) { return owning_scene().sequences().start(std::move(s), this); }

void component::stop_sequence(sequence_ref ref) { owning_scene().sequences().stop(ref); }

bool component::sequence_running(sequence_ref ref) const { return owning_scene().sequences().running(ref); }

std::size_t component::sequence_count() const { return owning_scene().sequences().count_owned_by(this); }

vec3 kinematic_body::position() const { return owner_.position(); }

void kinematic_body::move_position(vec3 target) {
    pending_target_ = target;
    // Queued once however often it is asked: moves to x 1 and then x 2 before `land` put the
    // object at x 2.
    if (!pending_) {
        pending_ = true;
        owner_.owning_scene().queue_move(this);
    }
}

void kinematic_body::land() {
    if (!pending_) return;
    pending_ = false;
    owner_.set_position(pending_target_);
}

game_object::game_object(scene& owner, std::string name) : scene_(owner), name_(std::move(name)) {}

game_object::~game_object() = default;

bool game_object::active_in_hierarchy() const {
    for (const game_object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void game_object::set_parent(game_object* parent) {
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
}

void game_object::rotate_z(float degrees) {
    // `fmod` keeps the sign: from 10 degrees, a turn of -30 gives -20, then 340.
    float r = std::fmod(rotation_z_ + degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    rotation_z_ = r;
}

kinematic_body& game_object::add_body() {
    if (!body_) body_ = std::make_unique<kinematic_body>(*this);
    return *body_;
}

// `awake` comes last because it may start sequences or look up sibling components, which needs
// `object_` set and the component listed and registered.
void game_object::attach(std::unique_ptr<component> c) {
    component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    scene_.register_component(raw);
    raw->awake();
}

}  // namespace grumkin
