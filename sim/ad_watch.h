#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/ad_bot.h"

namespace grumkin {

/// Follows the advertisements through a simulated run: the player's touches on their panels (by
/// an `ad_bot`) and what the game does around them, checked frame by frame.
class ad_watch {
public:
    explicit ad_watch(std::uint64_t seed) : bot_(seed) {}

    /// Counts the video's log lines that tell what happened; the simulator's log passes each line.
    void note(std::string_view line);

    /// The touch to make on a panel this frame, while one is up (the game's own bot then waits).
    std::optional<std::string> touch();
    static bool panel_up() { return ad_bot::panel_up(); }

    void before_frame();
    /// Checks the frame that has just run; `violation` gets each fault found.
    void after_frame(const std::function<void(const std::string&)>& violation);

    /// The process was killed: panels, events on their way and awaited outcomes are gone with it, the
    /// counts of what happened before stay.
    void killed();

    enum class outcome { none, new_game, abandoned };
    /// A reward's new game or an abandon, once, on the frame it has taken place.
    outcome take_outcome();

    /// Games lost in the runs that abandons ended: what the store held before each abandon cleared it.
    int losses_of_ended_runs() const { return losses_of_ended_runs_; }

    int panels() const { return bot_.closed_at_once() + bot_.watched(); }
    int rewards() const { return rewards_; }
    int closed_early() const { return closed_early_; }

private:
    ad_bot bot_;
    int opened_lines_ = 0, reward_lines_ = 0, closed_lines_ = 0;
    int seen_opened_ = 0, seen_rewards_ = 0, seen_closed_ = 0;
    bool rewarded_this_video_ = false;

    bool up_before_ = false;
    double time_before_ = 0.0;
    int frames_to_outcome_ = -1;  // frames left for the awaited outcome to show
    outcome awaited_ = outcome::none;
    outcome ready_ = outcome::none;
    int run_losses_ = 0, run_b_c_d_ = 0, highscore_before_ = 0;
    int losses_of_ended_runs_ = 0;

    int rewards_ = 0, closed_early_ = 0;
};

}  // namespace grumkin
