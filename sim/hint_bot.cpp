/*
 * Follows the hint light as a loop driven by the scene: with no hint lit it presses the hint
 * control, otherwise it turns the lit step into one object name. No plan is kept between calls.
 */
#include "sim/hint_bot.h"

#include <vector>

#include "scenes/game_scene.h"
#include "scenes/hint_light.h"
#include "table/card_state.h"

namespace grumkin {

std::optional<std::string> hint_bot::next_touch(const scene& s) {
    const game_object* holder = s.find(game_scene_names::hint_light_name);
    const hint_light* light = holder ? holder->get_component<hint_light>() : nullptr;
    if (!light || !s.shown(game_scene_names::hint_control)) return std::nullopt;
    if (!light->lit()) {
        ++hints_;
        return std::string(game_scene_names::hint_control);
    }
    const move_hint& h = *light->lit();
    switch (h.step) {
        case hint_step::partner:
        case hint_step::put_back:
        // Hint cards are numbered from 1 and the name table from 0, so card 5 is card_name[4].
        case hint_step::pair: return card_state::card_name[h.cards[0] - 1];
        case hint_step::draw:
        case hint_step::spend_draw: {
            std::vector<int> of_b;
            for (int p = 0; p < card_state::card_count; ++p)
                if (card_state::card_owner[p] == "b") of_b.push_back(p);
            // An empty row must leave here, since the draw below would ask for a range ending at
            // -1.
            if (of_b.empty()) return std::nullopt;
            return card_state::card_name[of_b[random_.range(0, static_cast<int>(of_b.size()) - 1)]];
        }
        case hint_step::pass: return std::string(game_scene_names::pass_control);
        default: return std::nullopt;  // its sentence says why; asked again once the light has gone
    }
}

}  // namespace grumkin
