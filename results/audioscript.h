#pragma once

#include <string>

#include "platform/component.h"

namespace grumkin {

/// Sound cues and the result panel of the game scene. Other components ask for a cue or for the
/// result panel through the static flags; this component serves them on its next frame.
class audioscript final : public component {
public:
    static inline bool play_card_sound = false;
    static inline bool play_wrongclick_sound = false;
    static inline bool play_lost_sound = false;

    static inline std::string loser_is = "nomad";
    static inline bool end_of_game = false;
};

}  // namespace grumkin
