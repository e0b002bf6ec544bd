/*
 * Times the run from the loop's observer calls and prints the figures when it finishes.
 * frame_begins leaves a start time that drawn reads after the present, so only iterations that put
 * up a new picture add an entry to the frame work. Start-up times count from the construction of
 * the object, which therefore belongs early in the run. The gaps come from the loop's own clock,
 * while the other durations are real time.
 */
#include "app/window_stats.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "app/window_loop.h"
#include "scenes/menu_scene.h"

namespace grumkin {

window_stats::window_stats(renderer_choice choice) : choice_(std::move(choice)), start_wall_(window_loop::wall()) {}

void window_stats::first_picture(window_loop&) { first_picture_ = window_loop::wall() - start_wall_; }

void window_stats::cards_prepared(window_loop& loop, double seconds) {
    prepared_ = seconds;
    // The loop calls this before it counts the iteration's frame. If one frame has run, 1 is
    // stored, and the frame_begins that follows still sees 1.
    prepared_frame_ = loop.frames();
}

void window_stats::frame_begins(window_loop& loop, double gap, bool after_idle) {
    // Between two frames of an awake loop (its idle sleeps left out): a frame held by work shows here.
    if (!after_idle) {
        // The gap arrives before the loop caps its step at 0.1 s, so a stall of 0.4 s is kept as
        // 0.4.
        longest_gap_ = std::max(longest_gap_, gap);
        // Strictly greater leaves out the gap that holds the making of the card pictures: with 1
        // stored, counting starts when frames() is 2. Zero means they have not been made yet.
        if (prepared_frame_ > 0 && loop.frames() > prepared_frame_) longest_gap_in_play_ = std::max(longest_gap_in_play_, gap);
    }
    work_start_ = window_loop::wall();
}

void window_stats::drawn(window_loop& loop, const scene* s) {
    // first_menu_ starts at -1, and the first menu picture makes it zero or more, so this block
    // runs once.
    if (s && s->name() == menu_scene_names::scene && first_menu_ < 0) {
        first_menu_ = window_loop::wall() - start_wall_;
        timespec ts{};
        // wall() counts from an arbitrary point; only the real-time clock gives a time that
        // another process can compare with its own.
        clock_gettime(CLOCK_REALTIME, &ts);
        first_menu_epoch_ = static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
        libraries_at_first_menu_ = mapped_shared_libraries();
    }
    frame_work_.push_back(window_loop::wall() - work_start_);
    note_kept(loop.painter());
}

void window_stats::note_kept(const scene_painter& painter) {
    auto pieces = painter.kept();
    std::size_t total = 0;
    for (const auto& p : pieces) total += p.bytes;
    // An equal total keeps the earlier pieces. The sum has to be taken before the move below
    // empties the list.
    if (total <= most_kept_bytes_) return;
    most_kept_bytes_ = total;
    most_kept_ = std::move(pieces);
}

int window_stats::finish(window_loop& loop) {
    std::vector<double> w(frame_work_.begin(), frame_work_.end());
    std::sort(w.begin(), w.end());
    // With 40 frames p50 is w[20], and p99 is 39.6 cut to w[39], the slowest. The upper bound
    // keeps a q of 1 inside the list.
    const auto pct = [&](double q) { return w.empty() ? 0.0 : w[std::min(w.size() - 1, static_cast<std::size_t>(q * w.size()))]; };
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const sdl_window& window = loop.window();
    const scene_painter& painter = loop.painter();
    std::printf("renderer %s: %s\n", window.renderer_name().c_str(), choice_.reason.c_str());
    std::printf("renderer %s%s; first picture %.1f ms, first menu frame %.1f ms after start-up; card pictures %.1f ms, in the next iteration\n",
                window.renderer_name().c_str(), window.vsync() ? " (vsync)" : "", first_picture_ * 1000.0,
                first_menu_ * 1000.0, prepared_ * 1000.0);
    std::printf("first menu frame at %.6f s since the epoch; %d card pictures, %d label pictures made\n",
                first_menu_epoch_, painter.card_pictures_made(), painter.label_pictures_made());
    // ru_maxrss is in kilobytes on Linux, hence a single division by 1024.
    std::printf("%llu frames, %llu drawn; drawn frame work p50 %.3f ms, p99 %.3f ms; peak resident %.1f MB\n",
                static_cast<unsigned long long>(loop.frames()), static_cast<unsigned long long>(loop.draws()), pct(0.5) * 1000.0,
                pct(0.99) * 1000.0, static_cast<double>(u.ru_maxrss) / 1024.0);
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
    kept_line("at the end", painter.kept());
    std::printf("fonts: %d faces open, %.2f MB when opened\n", loop.fonts().faces_open(),
                static_cast<double>(loop.fonts().face_bytes()) / (1024.0 * 1024.0));
    // Null when the run ended before the loop opened the sound.
    const sdl_audio* audio = loop.audio();
    if (audio && audio->is_open())
        std::printf("sound clips: %zu, %.2f MB\n", audio->clips_taken(), static_cast<double>(audio->clip_bytes()) / (1024.0 * 1024.0));
    else
        std::printf("sound clips: none (no sound device)\n");
    std::printf("longest gap between frames %.1f ms, %.1f ms after the card pictures were made\n",
                longest_gap_ * 1000.0, longest_gap_in_play_ * 1000.0);
    std::printf("shared libraries mapped: %d at the first menu frame, %d at the end\n", libraries_at_first_menu_,
                mapped_shared_libraries());
    // The loop turns a nonzero result into a failed exit status; the figures never fail a run.
    return 0;
}

int window_stats::mapped_shared_libraries() {
    // Read with stdio: a stream here would bring the whole of iostreams into the browser's download.
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return -1;
    std::set<std::string> files;
    std::string pending;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, maps)) {
        pending += chunk;
        // fgets hands over at most 511 characters, so a line of 700 comes in two parts that are
        // joined here. At the end of the file a last line without a newline is still taken.
        if (pending.back() != '\n' && !std::feof(maps)) continue;  // the rest of a long line follows
        std::string line = std::move(pending);
        // A moved-from string has no guaranteed content, so it is cleared before the next line is
        // gathered.
        pending.clear();
        if (line.back() == '\n') line.pop_back();
        const auto path = line.find('/');
        if (path == std::string::npos) continue;
        const std::string file = line.substr(path);
        // The set keeps one entry per path, however many segments of the library are mapped.
        const auto so = file.rfind(".so");
        // libfoo.so, libfoo.so.6, libfoo-2.0.so.0.2: the name ends in ".so" or goes on with a version.
        if (so != std::string::npos && (so + 3 == file.size() || file[so + 3] == '.')) files.insert(file);
    }
    std::fclose(maps);
    return static_cast<int>(files.size());
}

}  // namespace grumkin
