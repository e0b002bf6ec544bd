#pragma once

#include "platform/component.h"

namespace grumkin {

/// The advertising component; its flags carry the advertisements' outcomes to the game.
class arabic_script final : public component {
public:
    static inline bool ads_show_intra = false;
    static inline bool ads_is_already_rewarded = false;
    static inline bool ads_is_destroyed_end_game = false;
};

}  // namespace grumkin
