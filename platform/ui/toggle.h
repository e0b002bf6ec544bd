#pragma once

#include <functional>
#include <vector>

#include "platform/ui/control.h"

namespace grumkin {

/// An on/off control. A touch flips it. Its listeners hear every change of state, whether a touch
/// or code made it, and nothing when it is set to the state it already has.
class toggle final : public control {
public:
    using listener = std::function<void(bool)>;

    explicit toggle(bool on = false) : on_(on) {}

    bool isOn() const { return on_; }
    void set_is_on(bool on);
    /// Listeners are called in the order they were added, with the new state.
    void add_value_changed_listener(listener l) { listeners_.push_back(std::move(l)); }

    void on_mouse_down() override { set_is_on(!on_); }

private:
    bool on_;
    std::vector<listener> listeners_;
};

}  // namespace grumkin
