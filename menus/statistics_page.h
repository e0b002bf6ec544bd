#pragma once

#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ui/color.h"

namespace grumkin {

class kv_store;

/// The second page of the main menu's high-score panel: the history's summary in sentences, a chart of
/// the last games (each a bar as long as the game, filled when the player was safe, hollow when lost)
/// and, when the store keeps nothing on the device, a line that says statistics are not kept.
struct statistics_page {
    static constexpr color safe_bar{46, 110, 62, 255};
    static constexpr color lost_bar{176, 48, 40, 255};

    // Set by the scene.
    game_object* page = nullptr;  // the group of all below
    game_object* lines = nullptr;
    game_object* chart = nullptr;  // carries the bar_chart
    game_object* longest = nullptr;  // the top of the chart's scale, in seconds
    game_object* caption = nullptr;
    game_object* not_kept = nullptr;

    /// Fills the page from `store`'s history; the sentences it shows, in reading order, for the announcement.
    std::vector<std::string> fill(kv_store& store);
};

}  // namespace grumkin
