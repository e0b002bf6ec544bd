#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/kinematic_body.h"
#include "platform/ui/vec2.h"
#include "platform/vec3.h"

namespace grumkin {

class scene;

/// A named object of a scene: activation, parent and children, position and a turn about its own z axis.
class game_object {
public:
    game_object(scene& owner, std::string name);
    game_object(const game_object&) = delete;
    game_object& operator=(const game_object&) = delete;
    ~game_object();

    const std::string& name() const { return name_; }
    scene& owning_scene() const { return scene_; }

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool active) { active_ = active; }

    game_object* parent() const { return parent_; }
    const std::vector<game_object*>& children() const { return children_; }
    void set_parent(game_object* parent);

    vec3 position() const { return position_; }
    void set_position(vec3 p) { position_ = p; }

    /// Degrees about the object's own z axis, kept in [0, 360).
    float rotation_z() const { return rotation_z_; }
    void rotate_z(float degrees);

    template <class T, class... Args>
    T& add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }

    kinematic_body& add_body();
    kinematic_body* body() const { return body_.get(); }

    /// Touchable by a touch that lands on it. A world object's collider is a `size` rectangle
    /// (width along x, height along y) centred on its position, in the plane at its z.
    void add_collider(vec2 size = {}) {
        collider_ = true;
        collider_size_ = size;
    }
    bool has_collider() const { return collider_; }
    vec2 collider_size() const { return collider_size_; }

private:
    void attach(std::unique_ptr<component> c);

    scene& scene_;
    std::string name_;
    bool active_ = true;
    bool collider_ = false;
    vec2 collider_size_{};
    game_object* parent_ = nullptr;
    std::vector<game_object*> children_;
    vec3 position_{};
    float rotation_z_ = 0.0f;
    std::vector<std::unique_ptr<component>> components_;
    std::unique_ptr<kinematic_body> body_;
};

template <class T, class... Args>
T& game_object::add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
}

template <class T>
T* game_object::get_component() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

}  // namespace grumkin
