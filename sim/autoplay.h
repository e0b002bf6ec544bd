#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "platform/ui/vec2.h"
#include "sim/player_bot.h"
#include "platform/tap_point.h"

namespace grumkin {

class game_object;
class scene;

/// What the autoplay bot wants next.
struct autoplay_action {
    enum class kind { wait, tap, quit } what = kind::wait;
    vec2 point{};
    std::string target;
};

/// Plays the game the way a person at the window would, only by tapping screen points: the menu's
/// continue control when the menu offers a kept game (else its start control), seat "a"'s cards and the pass control as `player_bot` chooses, the result panel's
/// new-game control until `games` games have ended. With `tour`, it first opens and closes every
/// panel of the menu and, after the first computer turn, of the pause menu, for screenshots.
class autoplay_bot {
public:
    autoplay_bot(std::uint64_t seed, int games, bool tour);
    /// A bot that only presses the menu's start control and then leaves the game alone.
    static autoplay_bot starter();

    /// Asked after a frame whose picture did not change from the one before it.
    autoplay_action next(const scene& s, vec2 screen);
    /// The name of the moment the settled picture shows ("menu", "deal", "pair", "computer_turn",
    /// "pause", "result", panels of the tour), once per name; nothing otherwise.
    std::optional<std::string> moment(const scene& s);

    /// Asked after every drawn frame, moving or not: "flip" once, on a frame that shows a drawn
    /// card halfway through its turn; nothing otherwise.
    std::optional<std::string> moving_moment(const scene& s);

    int games_ended() const { return games_ended_; }
    /// The game was entered by the menu's continue control, not dealt.
    bool continued() const { return continued_; }
    /// Why the bot gave up; empty while it plays.
    const std::string& failure() const { return failure_; }

private:
    struct step {
        std::string target;
        std::string shot;  // taken on the settled picture after the tap
    };
    autoplay_action tap(const scene& s, const std::string& name, vec2 screen);

    player_bot bot_;
    int games_;
    std::deque<step> menu_tour_, pause_tour_;
    std::string pending_shot_;
    std::set<std::string> shots_taken_;
    int games_ended_ = 0;
    bool result_counted_ = false;
    bool start_pressed_ = false;
    bool continued_ = false;
    int ads_closed_ = 0;
    bool computer_turn_seen_ = false;
    bool pause_tour_started_ = false;
    bool refusal_shown_ = false;  // the tour's one refused pass, for the hint's picture
    bool tour_ = false;
    int offline_frames_ = 0;      // frames the game's off-line panel has been up
    int unreachable_ = 0;
    bool starter_ = false;
    std::string failure_;
};

}  // namespace grumkin
