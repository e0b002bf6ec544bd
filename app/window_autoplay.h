#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "app/window_observer.h"
#include "app/window_run_options.h"
#include "app/window_screenshots.h"
#include "sim/autoplay.h"
#include "view/keyboard_player.h"

namespace grumkin {

/// The autoplay bot at the window: once the picture settles it asks the bot for its next move and
/// taps it, or with --keys reaches it with Tab, the arrows and Enter; it keeps the screenshots of
/// the bot's moments and prints the deal and each game's end.
class window_autoplay final : public window_observer {
public:
    /// The bot `options` ask for: --autoplay's, or --start's, which only presses the start control.
    explicit window_autoplay(const window_run_options& options);

    void drawn(window_loop& loop, const scene* s) override;
    bool settled(window_loop& loop, const scene& s) override;
    int finish(window_loop& loop) override;

private:
    /// The bot's taps made with keys: each target is reached with Tab and the arrows, then Enter.
    bool keys_step(window_loop& loop, const scene& s);

    /// One line for each game the bot has seen end since the last report.
    void report_ended_games();

    /// The four rows as dealt, slot by slot.
    static void print_deal();

    /// The table the continue control put back, on one line in the kept text.
    static void print_continued(const scene& s);

    window_run_options options_;
    autoplay_bot bot_;
    window_screenshots shots_;
    int reported_games_ = 0;
    keyboard_player keys_;
    std::string key_target_;
    int unreachable_by_keys_ = 0;
    bool keys_failed_ = false;
    std::uint64_t keys_pressed_ = 0;
    std::set<std::string> focus_shots_;
};

}  // namespace grumkin
