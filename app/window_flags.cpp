/*
 * Turns the window's command-line flags into `window_run_options`. `add_window_flags` registers a
 * handler for each flag, which stores its value in the options; `check_window_flags` then judges
 * the flags in combination, so it has to run after parsing, once all of them have been read. The
 * handlers that take text return false to refuse it, and in that case leave the options as they
 * were.
 */
#include "app/window_flags.h"

#include <cstdint>
#include <cstring>

#ifndef GRUMKIN_VERSION
// Has to be a string literal, since `version_line` joins it to its prefix by literal
// concatenation; with this fallback the result is "grumkin 0.0.0".
#define GRUMKIN_VERSION "0.0.0"
#endif

namespace grumkin {

const char* version_line() { return "grumkin " GRUMKIN_VERSION; }

void window_usage(std::FILE* out) {
    // The defaults quoted here are plain text and must be kept in step with the initialisers in
    // `window_run_options`.
    std::fputs(
        "  (no option)          open the window on the menu\n"
        "  --headless           no display needed: SDL's offscreen video and dummy audio drivers\n"
        "  --size WxH           the window's size in points (default 1280x720)\n"
        "  --safe-insets L,T,R,B  points of the window's left, top, right and bottom edges kept clear\n"
        "                       of controls, labels and cards, as a phone's notch and home bar are\n"
        "  --software           SDL's software renderer even where an accelerated one exists\n"
        "  --autoplay           a bot plays through the screen: it taps the controls and seat a's cards\n"
        "  --games N            games the bot plays before it quits (default 1)\n"
        "  --seed S             with --autoplay: seed of the deals and of the bot\n"
        "  --screenshots DIR    with --autoplay: PNG pictures of the menu, its panels, the deal, a pair,\n"
        "                       a computer turn, the pause menu and the result\n"
        "  --quit-after-frames N  end after N frames\n"
        "  --start              tap the menu's start control at once, then leave the game to you\n"
        "  --stats              print start-up time, frame work and peak memory at the end\n"
        "  --keys               with --autoplay: the bot plays with the arrows, Tab and Enter alone\n"
        "  --announce-to-stdout write each spoken announcement to standard output, a line each\n"
        "  --version            print the version\n",
        out);
}

// The handlers hold `o` by reference, so it must still exist when the command line is parsed. The
// upper bound on --games keeps its cast to `int` in range.
void add_window_flags(command_line& flags, window_run_options& o) {
    flags.flag("--headless", [&o] { o.headless = true; })
        .flag("--software", [&o] { o.software = true; })
        .flag("--autoplay", [&o] { o.autoplay = true; })
        .flag("--start", [&o] { o.start_game = true; })
        .flag("--stats", [&o] { o.stats = true; })
        .flag("--keys", [&o] { o.keys = true; })
        .flag("--announce-to-stdout", [&o] { o.announce_to_stdout = true; })
        .number("--games", 1, 1000000, "a number of games from 1 to 1000000",
                [&o](long long n) { o.games = static_cast<int>(n); })
        .number("--quit-after-frames", 1, INT64_MAX, "a positive whole number",
                [&o](long long n) { o.quit_after_frames = static_cast<std::uint64_t>(n); })
        .value("--screenshots", "a directory",
               [&o](const char* dir) {
                   // An empty name is refused because an empty `screenshots` means that no
                   // pictures are wanted.
                   if (!*dir) return false;
                   o.screenshots = dir;
                   return true;
               })
        .value("--safe-insets", "L,T,R,B: four whole numbers of points from 0 to 400",
               [&o](const char* text) {
                   long long v[4] = {};
                   std::string rest(text);
                   for (int i = 0; i < 4; ++i) {
                       const std::size_t comma = rest.find(',');
                       // The first three numbers must be followed by a comma and the fourth must
                       // not: "1,2,3" fails at the third, "1,2,3,4,5" at the fourth.
                       if ((comma == std::string::npos) != (i == 3)) return false;
                       if (!parse_whole_number(rest.substr(0, comma).c_str(), 0, 400, v[i])) return false;
                       rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
                   }
                   o.insets = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                               static_cast<float>(v[3])};
                   return true;
               })
        .value("--size", "WIDTHxHEIGHT in points, at least 320x240", [&o](const char* size) {
            long long w = 0, h = 0;
            // Splits at the first x: "1280x720" gives 1280, checked against 320 to 16384, and 720,
            // checked against 240 to 16384.
            const char* x = std::strchr(size, 'x');
            if (!x || !parse_whole_number(std::string(size, x).c_str(), 320, 16384, w) ||
                !parse_whole_number(x + 1, 240, 16384, h))
                return false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            return true;
        });
}

// The first broken rule sets `error`, which stays untouched when all hold. A plain `--games 1`
// passes without --autoplay, as it cannot be told from the default.
bool check_window_flags(const window_run_options& o, bool seed_given, std::string& error) {
    if (!o.autoplay && (o.games != 1 || !o.screenshots.empty() || seed_given)) {
        error = "--games, --screenshots and --seed (outside --simulate) go with --autoplay";
        return false;
    }
    if (o.keys && !o.autoplay) {
        error = "--keys goes with --autoplay";
        return false;
    }
    // With both set, `window_autoplay` would build the starter and ignore the seed and the game
    // count.
    if (o.autoplay && o.start_game) {
        error = "--start and --autoplay go apart: the bot starts its own games";
        return false;
    }
    return true;
}

}  // namespace grumkin
