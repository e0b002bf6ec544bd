/*
 * Turns a game into a text of chained, checked lines while it is played, and gives the recorded
 * answers back during a replay. Building the game scene ends any open record and starts the next;
 * from then on engine callbacks and reports from outside go through `body`, which adds frame and
 * kind, and `line`, which adds the check. The whole text stays in memory, and `frame_ends` appends
 * the new part to the file. For a replay, `arrivals` looks up answers in a parsed record by kind,
 * mostly against the engine's current frame.
 */
#include "platform/game_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <unistd.h>

// The recorder that writes a game's record, and the answers a replay reads back from one.
namespace grumkin::game_record {

using namespace detail;

recorder::recorder(settings s, hooks h) : settings_(std::move(s)), hooks_(std::move(h)) {}

// Writes no last line: a record still open here simply stops without its `end`. `active` is
// cleared only when it is this recorder, so another one that has taken its place stays.
recorder::~recorder() {
    if (file_) std::fclose(file_);
    if (active == this) active = nullptr;
}

// The check covers the text before ` #` is added and replaces `chain_`, so each line depends on
// those above it. Header lines come straight here; body lines come through `body`.
void recorder::line(const std::string& text) {
    chain_ = chained(chain_, text);
    text_ += text;
    text_ += " #";
    text_ += hex(chain_, 8);
    text_ += '\n';
}

void recorder::write_inputs() {
    // Cleared first, because the `body` calls below would otherwise come back into this method
    // without end.
    inputs_pending_ = false;
    // The time step is written only when it differs from the last one written, so a run at a
    // steady rate has one `d` line. The exact comparison matches the exact text form.
    if (!last_seconds_ || *last_seconds_ != frame_seconds_) {
        body(frame_, "d", exact(frame_seconds_));
        last_seconds_ = frame_seconds_;
    }
    for (const auto& t : frame_touches_) body(frame_, "t", escape(t));
    if (frame_back_) body(frame_, "b");
}

void recorder::body(std::uint64_t frame, std::string_view kind, std::string_view text) {
    if (!open_) return;
    // The frame's inputs must stand before whatever else happened in it, so the first line of a
    // frame brings them out. While `holding_inputs_` is set they wait, as they belong to the next
    // record.
    if (inputs_pending_ && !holding_inputs_) write_inputs();
    last_frame_ = std::max(last_frame_, frame);
    std::string l = std::to_string(frame);
    l += ' ';
    l += kind;
    if (!text.empty()) {
        l += ' ';
        l += text;
    }
    line(l);
}

// Ends only the file: `open_` and `text_` stay, so lines still gather in memory and
// `keep_current_in` can later write the record from its start.
void recorder::fail(const std::string& why) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    failed_ = true;
    writing_log_ = true;  // not a line of the game: a replay would not log it
    engine::get().log("game record: " + why + "; this game is not recorded");
    writing_log_ = false;
}

void recorder::flush() {
    // `flushed_` counts the bytes of `text_` already in the file, so only the tail after it is
    // written.
    if (!file_ || failed_ || flushed_ == text_.size()) return;
    const std::size_t n = text_.size() - flushed_;
    if (std::fwrite(text_.data() + flushed_, 1, n, file_) != n || std::fflush(file_) != 0) {
        fail("cannot write " + file_name_ + ": " + std::strerror(errno));
        return;
    }
    flushed_ = text_.size();
}

void recorder::rotate() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& d : fs::directory_iterator(settings_.directory, ec)) {
        const std::string n = d.path().filename().string();
        if (n.rfind(settings_.file_prefix, 0) == 0 && n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n);
    }
    // Name order is age order, since the names made with `keep` set carry a year-first UTC stamp
    // after the shared prefix. With `keep` 20 and 22 files, the three oldest go (22, 21 and 20 are
    // each at least 20), leaving 19 and room for the new one.
    std::sort(names.begin(), names.end());
    // Room for the one about to be written.
    for (std::size_t i = 0; names.size() - i >= settings_.keep && i < names.size(); ++i)
        fs::remove(fs::path(settings_.directory) / names[i], ec);
}

// Resets what belongs to a single record, then writes the header in a fixed order. What is known
// of the store is forgotten too, so this record notes its own first answers.
void recorder::begin_record() {
    open_ = true;
    text_.clear();
    flushed_ = 0;
    chain_ = 0;
    failed_ = false;
    file_name_.clear();
    keys_known_.clear();
    snapshot_known_ = false;
    keeping_known_.reset();
    last_seconds_.reset();
    over_noted_ = false;
    ++sequence_;
    last_frame_ = 0;
    engine& e = engine::get();
    const engine_clock c = e.clock();
    // Counts as a checkpoint, so without input the first `c` line comes 60 frames after the start.
    last_checkpoint_ = c.frame;
    line(std::string(magic) + " " + std::to_string(format_version));
    line("build " + escape(settings_.build));
    line("seed " + std::to_string(settings_.seed));
    const auto rs = e.random().state();
    line("random " + hex(rs[0], 16) + " " + hex(rs[1], 16) + " " + hex(rs[2], 16) + " " + hex(rs[3], 16));
    line("clock " + exact(c.time) + " " + exact(c.real_time) + " " + std::to_string(c.frame) + " " + exact(c.time_scale));
    line("scene " + escape(settings_.game_scene));
    line("state " + (hooks_.start_state ? hooks_.start_state() : std::string()));
    // Also kept as the end state: a record finished before any frame has ended then hashes the
    // table it started from.
    end_table_ = hooks_.table_line ? hooks_.table_line() : std::string();
    end_loser_ = hooks_.loser ? hooks_.loser() : std::string();
    end_frame_ = c.frame;
    line("table " + end_table_);
    if (!settings_.directory.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(settings_.directory, ec);
        if (settings_.keep > 0) rotate();
        char stamp[32] = "";
        std::string name = settings_.file_prefix;
        // Only rotated directories get stamp and process id in the name; with `keep` 0 it is
        // prefix and number, such as `game-0001.txt` with the default prefix.
        if (settings_.keep > 0) {
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            gmtime_r(&now, &tm);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S-", &tm);
            name += stamp + std::to_string(static_cast<long>(getpid())) + "-";
        }
        char seq[16];
        std::snprintf(seq, sizeof seq, "%04d", sequence_);
        file_name_ = settings_.directory + "/" + name + seq + ".txt";
        file_ = std::fopen(file_name_.c_str(), "w");
        if (!file_) fail("cannot open " + file_name_ + ": " + std::strerror(errno));
    }
    // A game scene built at the end of a frame begins with the next frame; one built as a frame
    // begins takes that frame's input (still pending).
    if (e.frame_count() >= frame_) input_this_frame_ = false;
}

void recorder::end_record(const std::string& last_line) {
    if (!open_) return;
    // The whole last line is passed as the kind. The largest of the three frame numbers keeps it
    // from standing at an earlier frame than a line already written.
    body(std::max({engine::get().frame_count(), last_frame_, end_frame_}), last_line);
    flush();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && !file_name_.empty()) written_.push_back(file_name_);
    open_ = false;
}

void recorder::frame_begins(std::uint64_t frame, float real_seconds, const std::vector<std::string>& touches, bool back) {
    frame_ = frame;
    frame_seconds_ = real_seconds;
    frame_touches_ = touches;
    frame_back_ = back;
    input_this_frame_ = !touches.empty() || back;
    // Written with the frame's first line or at its end: a game scene built as this frame begins
    // takes them into its own record.
    inputs_pending_ = true;
}

void recorder::scene_building(const std::string& name) {
    if (name != settings_.game_scene) return;
    // Built as a frame begins, the frame belongs to the next game; built at a frame's end, to this one.
    holding_inputs_ = engine::get().frame_count() < frame_;
    // Finishing writes an `end` line through `body`, which would pull pending inputs into the old
    // record; `holding_inputs_` prevents that when they are the new game's. They then stay pending
    // and follow the new header.
    if (open_) finish();
    holding_inputs_ = false;
    if (engine::get().frame_count() >= frame_) inputs_pending_ = false;
    begin_record();
}

void recorder::checkpoint(std::uint64_t frame) {
    // Uses the table as `frame_ends` last stored it, so that must be refreshed before this is
    // called.
    body(frame, "c", checkpoint_text(end_table_));
    last_checkpoint_ = frame;
}

void recorder::frame_ends(std::uint64_t frame) {
    if (!open_) return;
    // A frame with no other line still needs its inputs recorded, before the state it led to.
    if (inputs_pending_) write_inputs();
    end_table_ = hooks_.table_line ? hooks_.table_line() : std::string();
    end_loser_ = hooks_.loser ? hooks_.loser() : std::string();
    end_frame_ = frame;
    // The loser is noted once per record, at the first frame end that finds one named.
    if (!over_noted_ && !end_loser_.empty()) {
        over_noted_ = true;
        body(frame, "over", escape(end_loser_) + " " + end_table_);
    }
    // A checkpoint after input also restarts the count: after one at frame 130, the next quiet one
    // comes at 190.
    if (input_this_frame_ || frame >= last_checkpoint_ + checkpoint_every) checkpoint(frame);
    input_this_frame_ = false;
    flush();
}

void recorder::logged(std::string_view l) {
    // `writing_log_` also keeps the message logged by `fail` from becoming a line of the record.
    if (!open_ || writing_log_) return;
    body(engine::get().frame_count(), "l", escape(l, true));
}

void recorder::arrival(std::string_view kind, std::string_view text) { body(engine::get().frame_count(), kind, text); }

void recorder::store_read(std::string_view key, int value) {
    if (!open_ || keys_known_.count(key)) return;
    keys_known_.emplace(key);
    body(engine::get().frame_count(), "g", escape(key) + " " + std::to_string(value));
}

void recorder::store_written(std::string_view key) {
    // Marks the key without writing a line: what is read from now on is the game's own value,
    // which a replay produces itself.
    if (open_) keys_known_.emplace(key);
}

void recorder::snapshot_read(const std::optional<stored_snapshot>& s) {
    if (!open_ || snapshot_known_) return;
    snapshot_known_ = true;
    // A lone `-` records that there was no kept game, which differs from having no `n` line at
    // all.
    body(engine::get().frame_count(), "n", s ? std::to_string(s->version) + " " + escape(s->body) : std::string("-"));
}

void recorder::snapshot_written() {
    if (open_) snapshot_known_ = true;
}

void recorder::store_keeps(store_keeping k) {
    // An empty `keeping_known_` equals no value, so the first report is written, and after it only
    // changes.
    if (!open_ || keeping_known_ == k) return;
    keeping_known_ = k;
    body(engine::get().frame_count(), "k", keeping_name(k));
}

// Closes the record as `end_record` does, but with `kill` in place of the loser and table hash.
void recorder::cut_by_kill() {
    if (!open_) return;
    body(std::max({engine::get().frame_count(), last_frame_, end_frame_}), "kill");
    flush();
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!failed_ && !file_name_.empty()) written_.push_back(file_name_);
    open_ = false;
}

// The game as the record's last frame left it: what a run does between frames (a simulator's own
// reset before it deals again) is not the game's.
void recorder::finish() {
    if (!open_) return;
    end_record("end " + (end_loser_.empty() ? std::string("-") : escape(end_loser_)) + " " +
               hex(hash_of(end_table_), 16) + " " + std::to_string(end_frame_));
}

std::string recorder::keep_current_in(const std::string& path) {
    if (!open_) return {};
    // A record already going to a working file stays there, and `path` is ignored.
    if (!file_name_.empty() && !failed_) return file_name_;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "w");
    // Nothing has been changed yet, so a path that cannot be opened leaves the record as it was.
    if (!f) return {};
    if (file_) std::fclose(file_);
    file_ = f;
    file_name_ = path;
    failed_ = false;
    // The new file is empty, so everything in `text_` must go out again, from the header on.
    flushed_ = 0;
    flush();
    return failed_ ? std::string() : path;
}

// Keeps a reference to the record, which must outlive this object. Each kind lists its body lines
// in record order.
arrivals::arrivals(const parsed& r) : r_(r), taken_(r.body.size(), 0) {
    for (std::size_t i = 0; i < r.body.size(); ++i) by_kind_[r.body[i].kind].lines.push_back(i);
}

// Lines whose frame has passed stay due until taken, and a prefix may take one out of turn. With
// lines at frames 10, 10 and 25, a call at frame 12 whose prefix fits only the second takes that;
// a call without prefix then takes the first, and a third gets nothing until frame 25.
std::optional<std::string> arrivals::take(std::string_view kind, std::string_view prefix) {
    const auto k = by_kind_.find(kind);
    if (k == by_kind_.end()) return std::nullopt;
    const std::uint64_t now = engine::get().frame_count();
    auto& [lines, first] = k->second;
    while (first < lines.size() && taken_[lines[first]]) ++first;
    // In frame order: the search ends at the first line not yet due.
    for (std::size_t j = first; j < lines.size(); ++j) {
        const std::size_t i = lines[j];
        const entry& e = r_.body[i];
        if (e.frame > now) return std::nullopt;
        if (taken_[i] || e.text.compare(0, prefix.size(), prefix) != 0) continue;
        taken_[i] = 1;
        return e.text;
    }
    return std::nullopt;
}

// Looks through the whole body whatever the frame, and takes nothing, so repeated calls agree.
std::optional<int> arrivals::first_read(std::string_view key) const {
    for (const entry& e : r_.body) {
        if (e.kind != "g") continue;
        const auto w = words(e.text);
        if (w.size() != 2 || unescape(w[0]) != std::string(key)) continue;
        long long v = 0;
        const auto res = std::from_chars(w[1].data(), w[1].data() + w[1].size(), v);
        if (res.ec != std::errc()) return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<stored_snapshot> arrivals::first_snapshot(bool& known) const {
    known = false;
    for (const entry& e : r_.body) {
        if (e.kind != "n") continue;
        // Set before the text is examined, so `known` with no result means the record has an
        // answer but no kept game could be read from it.
        known = true;
        if (e.text == "-") return std::nullopt;
        const auto w = words(e.text);
        if (w.size() != 2) return std::nullopt;
        const auto body = unescape(w[1]);
        const auto v = read_number(w[0]);
        if (!body || !v) return std::nullopt;
        return stored_snapshot{static_cast<int>(*v), *body};
    }
    return std::nullopt;
}

// Gives the latest `k` line due by now or, when none is due yet, the first one to come. With lines
// at frames 50 and 90, frames 30 and 60 both give the first, and frame 90 the second.
std::optional<store_keeping> arrivals::keeping_now() const {
    const std::uint64_t now = engine::get().frame_count();
    std::optional<store_keeping> k;
    for (const entry& e : r_.body) {
        if (e.kind != "k") continue;
        if (e.frame > now && k) break;
        k = keeping_named(e.text);
        if (e.frame > now) break;
    }
    return k;
}

// Each `w` line fails one save, since taking it uses it up.
bool arrivals::save_fails() { return take("w").has_value(); }

}  // namespace grumkin::game_record
