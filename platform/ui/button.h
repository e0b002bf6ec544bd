#pragma once

#include <functional>
#include <utility>

#include "platform/ui/control.h"

namespace grumkin {

/// A UI control that calls its handler when touched. Its object needs a collider to be touchable.
class button final : public control {
public:
    explicit button(std::function<void()> on_click = {}) : on_click_(std::move(on_click)) {}
    void set_on_click(std::function<void()> f) { on_click_ = std::move(f); }
    void on_mouse_down() override {
        if (on_click_) on_click_();
    }

private:
    std::function<void()> on_click_;
};

}  // namespace grumkin
