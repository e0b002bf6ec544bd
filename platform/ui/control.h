#pragma once

#include "platform/component.h"

namespace grumkin {

/// What every touchable control of the UI shares: the pressed look, which the input path sets
/// while a press on the control is held and clears when it ends.
class control : public component {
public:
    bool pressed() const { return pressed_; }
    void set_pressed(bool p) { pressed_ = p; }

private:
    bool pressed_ = false;
};

}  // namespace grumkin
