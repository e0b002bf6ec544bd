/*
 * Runs a recorded game again on the real engine and stops at the first point where it departs from
 * its record. replay_start_error vets the header and the closing entries; replay_record relies on
 * that, as it ignores parse errors and dereferences what it reads. Each frame takes the recorded
 * time step and input, runs, then has its log lines, table and end compared with the entries of
 * that frame. The engine, the ads provider and the arrivals pointer are shared by the process, so
 * they are set up before the first frame and released before the locals they point to die.
 */
#include "sim/replay.h"

#include <map>
#include <memory>

#include "game/play_requests.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/recorded_ads.h"
#include "platform/recorded_store.h"
#include "scenes/game_scene.h"
#include "scenes/process_state.h"
#include "scenes/record_state.h"

namespace grumkin {

namespace {

using game_record::entry;

/// What the replayed frames log.
class replay_watch final : public frame_watcher {
public:
    void frame_begins(std::uint64_t, float, const std::vector<std::string>&, bool) override {}
    void frame_ends(std::uint64_t) override {}
    void scene_building(const std::string&) override {}
    void logged(std::string_view line) override { lines.emplace_back(line); }
    // ads is null until the replay's ads exist and again once they are being taken down.
    void phase_ends(frame_phase p) override {
        if (ads) ads->phase_ended(p);
    }

    std::vector<std::string> lines;
    replay_ads* ads = nullptr;
};

// Swallows the log output of a replay; the lines to compare are gathered by replay_watch instead.
class quiet_log final : public log_sink {
public:
    void write(std::string_view) override {}
};

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The bound includes s.size() so that a trailing space yields a last empty word: "a " gives
    // "a" and "", and an empty string gives one empty word.
    while (at <= s.size()) {
        const std::size_t sp = s.find(' ', at);
        out.push_back(s.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
        if (sp == std::string::npos) break;
        at = sp + 1;
    }
    return out;
}

std::string quoted(std::string_view s) { return "\"" + game_record::escape(s, true) + "\""; }

// Pads to 16 lowercase digits so that it compares as text with the recorded hash: 255 becomes
// 00000000000000ff.
std::string hex16(std::uint64_t v) {
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

}  // namespace

std::string replay_start_error(const game_record::parsed& r) {
    std::string error;
    // Parsed into a local table, so a check leaves the live one alone.
    table_record t;
    if (!record_state::read_table_line(r.table, t, error)) return "the header's table: " + error;
    // Read into the live fields only by the replay itself: here on a copy of what they hold.
    const std::string before = record_state::start_line();
    // Applying the line is itself the test, and it writes the live fields; the next call puts the
    // earlier values back whether or not it succeeded.
    const bool ok = record_state::apply_start_line(r.start_state, error);
    record_state::apply_start_line(before, error);
    if (!ok) return "the header's start state: " + error;
    if (r.scene != game_scene_names::scene) return "a record of the scene \"" + r.scene + "\", which no game starts in";
    for (const entry& e : r.body) {
        if (e.kind == "over" && e.text.find(' ') == std::string::npos)
            return "frame " + std::to_string(e.frame) + ": an end without its table";
        // The third word is the frame whose table was hashed, which cannot come after the entry
        // itself: an entry at frame 120 naming frame 121 is refused.
        if (e.kind == "end" && (split_words(e.text).size() != 3 || std::strtoull(split_words(e.text)[2].c_str(), nullptr, 10) > e.frame))
            return "frame " + std::to_string(e.frame) + ": a last line that cannot be read";
    }
    return {};
}

replay_report replay_record(const game_record::parsed& r, const std::function<bool()>& after_frame) {
    replay_report out;
    engine& e = engine::get();
    quiet_log quiet;
    replay_watch watch;
    e.reset();
    e.set_log_sink(&quiet);
    e.set_frame_watcher(&watch);
    register_game_scenes();
    reset_process_state();
    std::string error;
    // Comes after reset_process_state, which would otherwise wipe the recorded start.
    record_state::apply_start_line(r.start_state, error);
    record_state::read_table_line(r.table, card_state::table, error);

    game_record::arrivals arrivals(r);
    game_record::arrivals::replaying = &arrivals;
    auto owned = std::make_unique<replay_store>(arrivals);
    // Taken before ownership moves into prefs_scope; it is good only until that scope closes.
    replay_store& store = *owned;
    std::optional<stored_snapshot> kept;
    {
        prefs_scope scope(std::move(owned));
        replay_ads ads(arrivals);
        set_ads_provider(&ads);
        watch.ads = &ads;
        // Random state and clock go in before any frame runs, so that the game draws and counts as
        // it did when recorded.
        e.random().set_state(r.random);
        e.set_clock(r.clock);
        e.load_scene(r.scene);

        std::map<std::uint64_t, std::vector<const entry*>> by_frame;
        // Entries of one frame keep their order in the record, which is the order their touches
        // are sent in.
        for (const entry& x : r.body) by_frame[x.frame].push_back(&x);
        std::vector<const entry*> recorded_lines;
        for (const entry& x : r.body)
            if (x.kind == "l") recorded_lines.push_back(&x);
        // A clock at frame 41 makes 42 the first frame. With an empty body last_frame stays 41 and
        // the loop does not run.
        out.first_frame = r.clock.frame + 1;
        out.last_frame = r.body.empty() ? r.clock.frame : r.body.back().frame;
        float dt = 0.0f;
        std::size_t lines_checked = 0;
        bool over_seen = false;
        // Keeps only the first difference; later ones are often just its consequences, and the
        // loop ends on it.
        const auto differ = [&out](std::uint64_t frame, const std::string& what) {
            if (out.difference.empty()) out.difference = "frame " + std::to_string(frame) + ": " + what;
        };
        // The record's last line: the table as a frame left it (the loser and the hash are its words).
        std::optional<std::uint64_t> end_frame;
        std::string end_hash;
        for (const entry& x : r.body)
            if (x.kind == "end") {
                const auto w = split_words(x.text);
                if (w.size() == 3) end_hash = w[1], end_frame = std::strtoull(w[2].c_str(), nullptr, 10);
            }
        const auto check_end = [&](std::uint64_t f, const std::string& table) {
            // The record holds only a hash of this table, so the message carries the replayed
            // table in full.
            if (hex16(game_record::hash_of(table)) != end_hash)
                differ(f, "the table as the game was left differs from the record's: " + table);
        };
        // The game was left before a frame of this record ran, so the table just read from the
        // header is the one to check.
        if (end_frame && *end_frame < out.first_frame) check_end(*end_frame, record_state::table_line());
        // Lines from before the first frame (the scene's build) are checked with it.
        for (std::uint64_t f = out.first_frame; f <= out.last_frame && out.difference.empty(); ++f) {
            const auto here = by_frame.find(f);
            if (here != by_frame.end())
                for (const entry* x : here->second) {
                    // A step stays in force until the next "d" entry, so frames without one reuse
                    // dt. Input is sent before the frame that must see it.
                    if (x->kind == "d") dt = static_cast<float>(*game_record::read_exact(x->text));
                    if (x->kind == "t") e.touch(*game_record::unescape(x->text));
                    if (x->kind == "b") e.press_back();
                }
            e.frame(dt);
            // The log, line by line, as far as the record has it by now.
            for (; lines_checked < watch.lines.size() && out.difference.empty(); ++lines_checked) {
                const std::string& mine = watch.lines[lines_checked];
                // Lines are paired by position, not by frame: the third line logged is held
                // against the third recorded.
                if (lines_checked >= recorded_lines.size()) {
                    differ(f, "logged " + quoted(mine) + ", which the record does not have");
                } else if (const auto theirs = game_record::unescape(recorded_lines[lines_checked]->text); mine != theirs) {
                    differ(f, "logged " + quoted(mine) + " where the record has " +
                                  quoted(theirs.value_or(recorded_lines[lines_checked]->text)) + " (frame " +
                                  std::to_string(recorded_lines[lines_checked]->frame) + ")");
                }
            }
            // A recorded line counts as missed once the replay is past its frame: one from frame
            // 10 still unmatched is reported at frame 11.
            if (out.difference.empty() && lines_checked < recorded_lines.size() && recorded_lines[lines_checked]->frame < f)
                differ(f, "the record logged " + quoted(*game_record::unescape(recorded_lines[lines_checked]->text)) +
                              " at frame " + std::to_string(recorded_lines[lines_checked]->frame) + ", the replay did not");
            if (!arrivals.unanswered.empty()) differ(f, arrivals.unanswered);
            // game_ended can stay set for many frames; over_seen makes the end count on the first
            // of them only.
            const bool ended_now = !over_seen && card_state::game_ended;
            bool checked_here = ended_now;
            if (here != by_frame.end())
                for (const entry* x : here->second) checked_here |= x->kind == "c" || x->kind == "over";
            // The table as a line only where something is checked against it: most frames have nothing.
            const std::string table = checked_here ? record_state::table_line() : std::string();
            if (ended_now) {
                over_seen = true;
                out.loser = play_requests::loser_is;
                out.final_table = table;
            }
            bool over_recorded_here = false;
            if (here != by_frame.end())
                for (const entry* x : here->second) {
                    if (x->kind == "c" && x->text != game_record::checkpoint_text(table))
                        differ(f, "the table differs from the record's checkpoint: " + table);
                    if (x->kind == "over") {
                        over_recorded_here = true;
                        // The loser runs to the first space and the table is the rest, which may
                        // hold spaces of its own.
                        const std::size_t sp = x->text.find(' ');
                        const std::string loser = *game_record::unescape(x->text.substr(0, sp));
                        // An end the replay has not reached leaves out.loser empty, so it shows
                        // here as a different loser.
                        if (out.loser != loser) differ(f, "the game ended with loser \"" + out.loser + "\", the record's with \"" + loser + "\"");
                        else if (out.final_table != x->text.substr(sp + 1)) differ(f, "the table at the end differs from the record's: " + out.final_table);
                    }
                }
            if (end_frame && *end_frame == f) check_end(f, checked_here ? table : record_state::table_line());
            if (ended_now && !over_recorded_here)
                differ(f, "the replayed game ended (loser \"" + out.loser + "\"), the recorded one did not");
            if (after_frame && !after_frame()) {
                // The report then covers just the frames that were played.
                out.last_frame = f;
                break;
            }
        }
        if (out.difference.empty() && !over_seen)
            for (const entry& x : r.body)
                if (x.kind == "over") differ(x.frame, "the recorded game ended here, the replayed one did not");
        // No end was reached, so the table is read now, before the resets below clear it.
        if (out.final_table.empty()) out.final_table = record_state::table_line();
        // Copied out while the store still lives; it goes with the scope.
        kept = store.kept();
        // Both pointers to ads are cleared before ads is destroyed at the closing brace, and the
        // engine is reset while the replay's store is still in place.
        watch.ads = nullptr;
        set_ads_provider(nullptr);
        e.reset();
    }
    // arrivals, watch and quiet are locals, so nothing global may point to them after the return.
    game_record::arrivals::replaying = nullptr;
    e.set_frame_watcher(nullptr);
    e.set_log_sink(nullptr);
    reset_process_state();
    out.kept = kept;
    out.log = std::move(watch.lines);
    return out;
}

}  // namespace grumkin
