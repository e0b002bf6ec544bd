/*
 * Lets the autoplay bot play through the window and prints what came of it. Each call of
 * autoplay_step first keeps the moment the bot names, then asks for its next action and injects
 * it, either as one click or, through keys_step, as a series of key presses spread over many
 * calls. Both ways act only by injected input, and both end a step by reporting finished games; a
 * false return means the bot quit or the keys failed. The deal is printed from card_state, a
 * continued game from the scene's objects, and print_stats turns the figures gathered during the
 * run into lines.
 */
#include "app/window_loop.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "table/card_state.h"
#include "game/table_snapshot.h"
#include "platform/sdl/png_writer.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"

namespace grumkin {

// Runs at the end of each step, so the stored count is what keeps a game from being announced
// twice: with 1 reported and 1 ended it returns, and once 2 have ended it prints "game 2" and
// stores 2.
void window_app::report_ended_games() {
    if (bot_->games_ended() <= reported_games_) return;
    reported_games_ = bot_->games_ended();
    std::printf("autoplay: game %d ended, loser %s, result panel shown\n", reported_games_, audioscript::loser_is.c_str());
    std::fflush(stdout);
}

// The moment is handled before the bot chooses its action, so a screenshot shows the table as it
// was before that action.
bool window_app::autoplay_step(const scene& s) {
    // With keys, a tap is done only at its Enter: the picture after it is the one to keep.
    const bool tapping_by_keys = options_.keys && !key_target_.empty();
    if (const auto shot = tapping_by_keys ? std::nullopt : bot_->moment(s)) {
        // The text is printed even when no screenshot directory is set.
        if (*shot == "deal") bot_->continued() ? print_continued(s) : print_deal();
        if (!options_.screenshots.empty()) screenshot(s, *shot);
    }
    // keys_step asks the bot for its next action itself, so this must return before the call
    // below, or the bot would be asked twice in one step.
    if (options_.keys) return keys_step(s);
    const autoplay_action a = bot_->next(s, screen_);
    if (a.what == autoplay_action::kind::quit) return false;
    if (a.what == autoplay_action::kind::tap) {
        window_->inject_click(a.point, true);
        window_->inject_click(a.point, false);
        // window_loop keeps a flag of the same name, which holds its virtual clock to a single
        // slot instead of a leap to the next wake.
        pending_taps_ = true;
    }
    report_ended_games();
    return true;
}

// Sends at most one key a call. The target stays in key_target_ from call to call while the focus
// moves towards it, and the activating key ends it.
bool window_app::keys_step(const scene& s) {
    const keyboard_focus& focus = router_.focus();
    if (!options_.screenshots.empty() && focus.visible() && s.name() == game_scene_names::scene) {
        static const char* const names[] = {"focus_row", "focus_draw", "focus_control"};
        // The group's number is the index here, so the order of the names must follow the enum's,
        // and a new group needs a name of its own.
        const char* shot = names[static_cast<int>(focus.focused_item()->group)];
        // insert reports true only for a name not yet in the set, so each group is pictured once,
        // the first time the focus is seen on it.
        if (focus_shots_.insert(shot).second) screenshot(s, shot);
    }
    // The bot is asked only when no target is pending. A new target falls through to the block
    // below, so its first key goes out in the same call.
    if (key_target_.empty()) {
        const autoplay_action a = bot_->next(s, screen_);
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
            // Only misses in a row count: the first 600 are let pass and the 601st ends the run,
            // but one key found in between starts the count again.
            unreachable_by_keys_ = 0;
            window_->inject_key(k);
            pending_taps_ = true;
            ++keys_pressed_;
            if (k == nav_key::activate) key_target_.clear();
        }
    }
    report_ended_games();
    return true;
}

// Prints a line per seat with its cards in slot order. Cards whose location lies outside 1 to 13
// are left out.
void window_app::print_deal() {
    std::printf("autoplay: the deal\n");
    for (const char* seat : {"a", "b", "c", "d"}) {
        // Fourteen entries let a slot from 1 to 13 be the index itself; entry 0 stays unused. The
        // card arrays start at 0 instead: card 5 is read at index 4, and with location 3 its name
        // goes to by_slot[3].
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

void window_app::print_continued(const scene& s) {
    std::vector<game_object*> cards;
    for (const auto& name : card_state::pack_names()) cards.push_back(s.find(name));
    std::string line = table_snapshot::take(cards).encode().body;
    // The encoded snapshot may span several lines; joined with semicolons it stays one line of
    // output.
    for (char& c : line)
        if (c == '\n') c = ';';
    std::printf("autoplay: continued a kept game: %s\n", line.c_str());
    std::fflush(stdout);
}

void window_app::screenshot(const scene& s, const std::string& name) {
    draw(&s);
    // The pixels are read between the drawing and the present, because SDL treats the back buffer
    // as invalid once it has been presented.
    const pixmap p = window_->read_pixels();
    window_->present();
    const std::string path = options_.screenshots + "/" + name + ".png";
    std::string error;
    if (save_png(p, path, error))
        std::printf("screenshot %s\n", path.c_str());
    else
        std::fprintf(stderr, "grumkin: cannot write %s: %s\n", path.c_str(), error.c_str());
}

void window_app::print_stats() {
    std::vector<double> w(frame_work_.begin(), frame_work_.end());
    std::sort(w.begin(), w.end());
    // Takes the value at index q times the count, cut to a whole number: with 150 frames, p50 is
    // w[75] and p99 is w[148]. The empty test comes first because size() - 1 would wrap around at
    // zero.
    const auto pct = [&](double q) { return w.empty() ? 0.0 : w[std::min(w.size() - 1, static_cast<std::size_t>(q * w.size()))]; };
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("renderer %s: %s\n", window_->renderer_name().c_str(), choice_.reason.c_str());
    std::printf("renderer %s%s; first picture %.1f ms, first menu frame %.1f ms after start-up; card pictures %.1f ms, in the next iteration\n",
                window_->renderer_name().c_str(), window_->vsync() ? " (vsync)" : "", first_picture_ * 1000.0,
                first_menu_ * 1000.0, prepared_ * 1000.0);
    std::printf("first menu frame at %.6f s since the epoch; %d card pictures, %d label pictures made\n",
                first_menu_epoch_, painter_.card_pictures_made(), painter_.label_pictures_made());
    // Linux gives ru_maxrss in kilobytes, so one division by 1024 makes megabytes.
    std::printf("%llu frames, %llu drawn; drawn frame work p50 %.3f ms, p99 %.3f ms; peak resident %.1f MB\n",
                static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(draws_), pct(0.5) * 1000.0,
                pct(0.99) * 1000.0, static_cast<double>(u.ru_maxrss) / 1024.0);
    // Between two frames of an awake loop (its idle sleeps left out): a frame held by work shows here.
    // What the painter and the fonts keep, at the most the painter held during the run and at its end.
    const auto kept_line = [](const char* when, const std::vector<scene_painter::kept_piece>& pieces) {
        std::size_t total = 0;
        std::string line;
        for (const auto& p : pieces) {
            total += p.bytes;
            char piece[160];
            std::snprintf(piece, sizeof piece, "; %s %d, %.2f MB", p.what, p.count, static_cast<double>(p.bytes) / (1024.0 * 1024.0));
            line += piece;
        }
        std::printf("kept pictures %s %.2f MB%s\n", when, static_cast<double>(total) / (1024.0 * 1024.0), line.c_str());
    };
    kept_line("at most", most_kept_);
    kept_line("at the end", painter_.kept());
    std::printf("fonts: %d faces open, %.2f MB when opened\n", fonts_->faces_open(),
                static_cast<double>(fonts_->face_bytes()) / (1024.0 * 1024.0));
    // The sound may never have been opened, or opened without a device; both print the same line.
    if (audio_ && audio_->is_open())
        std::printf("sound clips: %zu, %.2f MB\n", audio_->clips_taken(),
                    static_cast<double>(audio_->clip_bytes()) / (1024.0 * 1024.0));
    else
        std::printf("sound clips: none (no sound device)\n");
    std::printf("longest gap between frames %.1f ms, %.1f ms after the card pictures were made\n",
                longest_gap_ * 1000.0, longest_gap_in_play_ * 1000.0);
    std::printf("shared libraries mapped: %d at the first menu frame, %d at the end\n", libraries_at_first_menu_,
                mapped_shared_libraries());
}

// Counts distinct paths, not lines: a library is usually mapped in several segments, each with its
// own line, and the set folds them into one.
int window_app::mapped_shared_libraries() {
    std::ifstream maps("/proc/self/maps");
    if (!maps) return -1;
    std::set<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        // The fields before the path hold no slash, so the first one starts the path. Lines
        // without any, such as the heap's, are skipped.
        const auto path = line.find('/');
        if (path == std::string::npos) continue;
        const std::string file = line.substr(path);
        // The last ".so" decides. In "/lib/libm.so.6" it is at 9 and a dot follows at 12, so the
        // file counts; in "x.sock" a "c" follows, so it does not.
        const auto so = file.rfind(".so");
        // libfoo.so, libfoo.so.6, libfoo-2.0.so.0.2: the name ends in ".so" or goes on with a version.
        if (so != std::string::npos && (so + 3 == file.size() || file[so + 3] == '.')) files.insert(file);
    }
    return static_cast<int>(files.size());
}
}  // namespace grumkin
