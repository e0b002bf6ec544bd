#pragma once

#include "platform/component.h"

namespace grumkin {

/// The game scene's menu component.
class PauseMenuBehaviour final : public component {
public:
    /// Passing the turn asks for an on-line probe on the next frame.
    static inline bool check_internet = false;
};

}  // namespace grumkin
