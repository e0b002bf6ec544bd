#include "sim/menu_tour.h"

#include "scenes/game_scene.h"

namespace grumkin {

std::optional<tour_step> menu_tour::next(bool in_play) {
    if (steps_.empty()) {
        if (!in_play || one_in_ <= 0 || random_.range(1, one_in_) != 1) return std::nullopt;
        using namespace game_scene_names;
        const std::string back;  // the back key
        const bool by_key = random_.range(0, 1) == 1;
        steps_.push_back({by_key ? back : pause_control, pause_state::paused});
        switch (random_.range(0, 3)) {
            case 0:  // straight back into play
                break;
            case 1:  // the back key again while paused changes nothing
                steps_.push_back({back, pause_state::paused});
                break;
            case 2:  // options, closed by their control
                steps_.push_back({options, pause_state::options});
                steps_.push_back({close_options, pause_state::paused});
                break;
            default:  // options, closed by the back key
                steps_.push_back({options, pause_state::options});
                steps_.push_back({back, pause_state::paused});
                break;
        }
        steps_.push_back({continue_game, pause_state::playing});
        ++tours_;
    }
    tour_step s = steps_.front();
    steps_.pop_front();
    return s;
}

}  // namespace grumkin
