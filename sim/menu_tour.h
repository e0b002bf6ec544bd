#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/random.h"

namespace grumkin {

/// What the pause menu shows after a step of a tour.
enum class pause_state { playing, paused, options };

/// One step of a tour: a touch on a control, or the back key; then what the menu must show.
struct tour_step {
    std::string touch;  // empty: the back key
    pause_state expect = pause_state::playing;
};

/// Now and then, during play, a short trip through the pause menu as a player makes it: pause
/// (by the control or the back key), maybe open and close the options (by the control or the back
/// key), then continue. Every tour ends where it began, in play.
class menu_tour {
public:
    /// A tour starts on a frame in play with a chance of 1 in `one_in` (never when 0).
    menu_tour(std::uint64_t seed, int one_in) : random_(seed), one_in_(one_in) {}

    /// The next step of the tour under way, or of one that starts now; nothing otherwise.
    std::optional<tour_step> next(bool in_play);
    bool under_way() const { return !steps_.empty(); }
    /// The tour under way ends where it stands: the process it played in is gone.
    void abandon() { steps_.clear(); }
    int tours() const { return tours_; }

private:
    random_source random_;
    int one_in_;
    std::deque<tour_step> steps_;
    int tours_ = 0;
};

}  // namespace grumkin
