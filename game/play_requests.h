#pragma once

#include <string>

namespace grumkin {

/// The flags by which the rules and the components above them ask each other for work. Each flag
/// belongs to the component that serves it and carries its name there (`audioscript::loser_is`,
/// `PauseMenuBehaviour::check_internet`, `arabic_script::ads_show_intra`, ...): those names are
/// references to the storage here. It sits below the rules so that the rules, the result panel,
/// the menus and the ads can raise and read them without including one another.
struct play_requests {
    // Served by audioscript, the result panel (results/).
    static inline bool play_card_sound = false;
    static inline bool play_wrongclick_sound = false;
    static inline bool play_lost_sound = false;
    static inline std::string loser_is = "nomad";
    static inline bool end_of_game = false;

    // Served by PauseMenuBehaviour (menus/): the probe a pass asks for.
    static inline bool check_internet = false;

    // Served by arabic_script, the ads (ads/), or raised by it for the menus and the result panel.
    static inline bool ads_show_intra = false;
    static inline bool ads_is_already_rewarded = false;
    static inline bool ads_is_destroyed_end_game = false;
};

}  // namespace grumkin
