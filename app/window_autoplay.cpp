/*
 * Lets a bot play through the window and reports how that went. `drawn` only takes pictures;
 * `settled` records the bot's current moment, asks for its next action, then taps the point or
 * leaves the target to `keys_step`, which moves towards it by at most one key per call. `settled`
 * returns false once the bot quits or the keys fail, and `finish` turns the outcome into an exit
 * status.
 */
#include "app/window_autoplay.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/window_loop.h"
#include "game/table_snapshot.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"
#include "table/card_state.h"

namespace grumkin {

// A given seed is xored with a constant, so 0 becomes 0x5eed5eed; without one the bot gets a fixed
// 7. `start_game` takes precedence, and the starter receives neither seed nor game count.
window_autoplay::window_autoplay(const window_run_options& options)
    : options_(options),
      bot_(options.start_game ? autoplay_bot::starter()
                              : autoplay_bot(options.seed ? *options.seed ^ 0x5eed5eedull : 7, options.games, !options.screenshots.empty())),
      shots_(options.screenshots) {}

void window_autoplay::drawn(window_loop& loop, const scene* s) {
    if (s && shots_.wanted())
        if (const auto shot = bot_.moving_moment(*s)) shots_.take(loop, *s, *shot);
}

bool window_autoplay::settled(window_loop& loop, const scene& s) {
    // With keys, a tap is done only at its Enter: the picture after it is the one to keep.
    const bool tapping_by_keys = options_.keys && !key_target_.empty();
    if (const auto shot = tapping_by_keys ? std::nullopt : bot_.moment(s)) {
        // Done before the bot is asked to act, so the printout and picture show the table ahead of
        // its next move.
        if (*shot == "deal") bot_.continued() ? print_continued(s) : print_deal();
        if (shots_.wanted()) shots_.take(loop, s, *shot);
    }
    if (options_.keys) return keys_step(loop, s);
    const autoplay_action a = bot_.next(s, loop.screen());
    // The last game's end is counted in front of its ad, in the same step that quits.
    report_ended_games();
    if (a.what == autoplay_action::kind::quit) return false;
    if (a.what == autoplay_action::kind::tap) loop.tap(a.point);
    return true;
}

bool window_autoplay::keys_step(window_loop& loop, const scene& s) {
    const keyboard_focus& focus = loop.keyboard();
    if (shots_.wanted() && focus.visible() && s.name() == game_scene_names::scene) {
        // Indexed by the focused item's group, so the order must follow that enumeration and its
        // values must stay within 0 to 2.
        static const char* const names[] = {"focus_row", "focus_draw", "focus_control"};
        const char* shot = names[static_cast<int>(focus.focused_item()->group)];
        if (focus_shots_.insert(shot).second) shots_.take(loop, s, shot);
    }
    // The bot is asked only when no target is pending. A new target falls through, so its first
    // key can be pressed in this same call.
    if (key_target_.empty()) {
        const autoplay_action a = bot_.next(s, loop.screen());
        report_ended_games();
        if (a.what == autoplay_action::kind::quit) return false;
        if (a.what == autoplay_action::kind::tap) key_target_ = a.target;
    }
    if (!key_target_.empty()) {
        const nav_key k = keys_.next_key(focus, key_target_);
        if (k == nav_key::none) {
            // A target can be out of reach while a card still glides; for long, the keys fail.
            if (++unreachable_by_keys_ > 600) {
                std::fprintf(stderr, "grumkin: autoplay stopped: the keys cannot reach %s\n", key_target_.c_str());
                keys_failed_ = true;
                return false;
            }
        } else {
            // Only misses in a row count: one usable key resets them, and the 601st ends the run.
            unreachable_by_keys_ = 0;
            loop.press(k);
            ++keys_pressed_;
            if (k == nav_key::activate) key_target_.clear();
        }
    }
    report_ended_games();
    return true;
}

// A run cut short by `quit_after_frames` may miss games: 2 of 3 gives 0 with that limit and 1
// without. Failed keys or a bot failure give 1 either way.
int window_autoplay::finish(window_loop& loop) {
    if (!options_.autoplay) return 0;
    int status = 0;
    std::printf("autoplay: %d of %d games ended\n", bot_.games_ended(), options_.games);
    if (options_.keys)
        std::printf("autoplay: %llu keys pressed, %llu pointer presses\n", static_cast<unsigned long long>(keys_pressed_),
                    static_cast<unsigned long long>(loop.input().presses()));
    if (keys_failed_) status = 1;
    if (!bot_.failure().empty()) {
        std::fprintf(stderr, "grumkin: autoplay stopped: %s\n", bot_.failure().c_str());
        status = 1;
    } else if (bot_.games_ended() < options_.games && !options_.quit_after_frames) {
        status = 1;
    }
    return status;
}

void window_autoplay::report_ended_games() {
    if (bot_.games_ended() <= reported_games_) return;
    reported_games_ = bot_.games_ended();
    std::printf("autoplay: game %d ended, loser %s, result panel shown\n", reported_games_, audioscript::loser_is.c_str());
    std::fflush(stdout);
}

void window_autoplay::print_deal() {
    std::printf("autoplay: the deal\n");
    for (const char* seat : {"a", "b", "c", "d"}) {
        // Slots run from 1 to 13, leaving index 0 unused. Cards count from 1 but are stored from
        // 0, so card 5 is at index 4; those located outside the slots are left out.
        std::string by_slot[14];
        for (int n = 1; n <= card_state::card_count; ++n)
            if (card_state::card_owner[n - 1] == seat && card_state::card_location[n - 1] >= 1 &&
                card_state::card_location[n - 1] <= 13)
                by_slot[card_state::card_location[n - 1]] = card_state::card_name[n - 1];
        std::printf("%s:", seat);
        for (int slot = 1; slot <= 13; ++slot)
            if (!by_slot[slot].empty()) std::printf(" [%s]", by_slot[slot].c_str());
        std::printf("\n");
    }
    std::fflush(stdout);
}

void window_autoplay::print_continued(const scene& s) {
    std::vector<game_object*> cards;
    for (const auto& name : card_state::pack_names()) cards.push_back(s.find(name));
    std::string line = table_snapshot::take(cards).encode().body;
    for (char& c : line)
        if (c == '\n') c = ';';
    std::printf("autoplay: continued a kept game: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace grumkin
