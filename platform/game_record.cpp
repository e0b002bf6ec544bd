#include "platform/game_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace grumkin::game_record {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

std::string hex(std::uint64_t v, int digits) {
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = hex_digits[v & 15];
    return s;
}

std::optional<std::uint64_t> read_hex(std::string_view w) {
    if (w.empty() || w.size() > 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : w) {
        const char* p = std::strchr(hex_digits, c);
        if (!p || !c) return std::nullopt;
        v = v << 4 | static_cast<std::uint64_t>(p - hex_digits);
    }
    return v;
}

std::optional<std::uint64_t> read_number(std::string_view w) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) return std::nullopt;
    return v;
}

std::uint32_t chained(std::uint32_t before, std::string_view text) {
    std::uint32_t h = 2166136261u;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    for (char c : hex(before, 8)) mix(static_cast<unsigned char>(c));
    for (char c : text) mix(static_cast<unsigned char>(c));
    return h;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t j = s.find(' ', i);
        out.push_back(s.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    return out;
}

bool known_kind(std::string_view k) {
    static const char* const kinds[] = {"d", "t", "b", "p", "a", "g", "n", "k", "w", "u", "l", "c", "over", "kill", "end"};
    for (const char* x : kinds)
        if (k == x) return true;
    return false;
}

}  // namespace

std::string escape(std::string_view text, bool keep_spaces) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f || (c == ' ' && !keep_spaces) || c == '#') {
            // '#' too: a line's check follows " #", and no text may look like one.
            out += "\\x";
            out += hex_digits[c >> 4];
            out += hex_digits[c & 15];
        } else {
            out += ch;
        }
    }
    if (out.empty()) out = "\\e";  // an empty text is still a word
    return out;
}

std::optional<std::string> unescape(std::string_view w) {
    if (w == "\\e") return std::string();
    std::string out;
    for (std::size_t i = 0; i < w.size(); ++i) {
        if (w[i] != '\\') {
            out += w[i];
            continue;
        }
        if (i + 1 >= w.size()) return std::nullopt;
        const char n = w[++i];
        if (n == '\\') {
            out += '\\';
        } else if (n == 'n') {
            out += '\n';
        } else if (n == 'x' && i + 2 < w.size()) {
            const auto v = read_hex(w.substr(i + 1, 2));
            if (!v) return std::nullopt;
            out += static_cast<char>(*v);
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string exact(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}

std::optional<double> read_exact(std::string_view w) {
    if (w.empty() || w.size() > 60) return std::nullopt;
    const std::string s(w);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
    return v;
}

std::uint64_t hash_of(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string checkpoint_text(std::string_view table) { return hex(hash_of(table) & 0xffffffffu, 8); }

const char* phase_name(frame_phase p) {
    switch (p) {
        case frame_phase::pumps: return "pumps";
        case frame_phase::touches: return "touches";
        case frame_phase::updates: return "updates";
        case frame_phase::rest: return "rest";
        case frame_phase::between: return "between";
    }
    return "between";
}

std::string keeping_name(store_keeping k) {
    switch (k) {
        case store_keeping::kept: return "kept";
        case store_keeping::read_only: return "read_only";
        case store_keeping::not_kept: return "not_kept";
    }
    return "not_kept";
}

std::optional<store_keeping> keeping_named(std::string_view n) {
    if (n == "kept") return store_keeping::kept;
    if (n == "read_only") return store_keeping::read_only;
    if (n == "not_kept") return store_keeping::not_kept;
    return std::nullopt;
}

std::string reseal(std::string_view text) {
    std::string out;
    std::uint32_t chain = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        if (const std::size_t mark = line.rfind(" #"); mark != std::string_view::npos && line.size() - mark == 10)
            line = line.substr(0, mark);
        chain = chained(chain, line);
        out += std::string(line) + " #" + hex(chain, 8) + "\n";
    }
    return out;
}

std::optional<parsed> read(std::string_view text, std::string& error) {
    const auto bad = [&error](std::size_t line, const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    if (text.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    if (text.back() != '\n') {
        const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        return bad(lines, "the record is cut in the middle of this line (truncated)");
    }
    parsed r;
    std::uint32_t chain = 0;
    std::size_t number = 0;
    std::size_t at = 0;
    bool ended = false, killed = false;
    std::uint64_t last_frame = 0;
    while (at < text.size()) {
        const std::size_t nl = text.find('\n', at);
        const std::string_view whole = text.substr(at, nl - at);
        at = nl + 1;
        ++number;
        const std::size_t mark = whole.rfind(" #");
        if (mark == std::string_view::npos || whole.size() - mark != 10 || !read_hex(whole.substr(mark + 2)))
            return number == 1 ? bad(1, "not a game record (no record line)") : bad(number, "the line has no check");
        const std::string_view line = whole.substr(0, mark);
        chain = chained(chain, line);
        if (chain != *read_hex(whole.substr(mark + 2))) {
            if (number == 1) return bad(1, "not a game record");
            return bad(number, "the line does not match its check: it was edited, or a line before it is missing");
        }
        if (ended || killed) return bad(number, "a line after the record's last");
        const auto w = words(line);
        if (number == 1) {
            if (w.size() != 2 || w[0] != magic) return bad(1, "not a game record");
            const auto v = read_number(w[1]);
            if (!v) return bad(1, "not a game record");
            if (*v != static_cast<std::uint64_t>(format_version))
                return bad(1, "a record of format version " + std::string(w[1]) + "; this build reads version " +
                                  std::to_string(format_version));
            continue;
        }
        static const char* const header[] = {"build", "seed", "random", "clock", "scene", "state", "table"};
        if (number <= 8) {
            const char* want = header[number - 2];
            if (w.empty() || w[0] != want) return bad(number, std::string("the header's line \"") + want + "\" is missing");
            const std::string_view rest = line.size() > w[0].size() ? line.substr(w[0].size() + 1) : std::string_view();
            bool ok = true;
            if (number == 2) {
                const auto b = unescape(rest);
                ok = b.has_value();
                if (ok) r.build = *b;
            } else if (number == 3) {
                const auto s = w.size() == 2 ? read_number(w[1]) : std::nullopt;
                ok = s.has_value();
                if (ok) r.seed = *s;
            } else if (number == 4) {
                ok = w.size() == 5;
                for (std::size_t i = 0; ok && i < 4; ++i) {
                    const auto v = w[i + 1].size() == 16 ? read_hex(w[i + 1]) : std::nullopt;
                    ok = v.has_value();
                    if (ok) r.random[i] = *v;
                }
            } else if (number == 5) {
                const auto t = w.size() == 5 ? read_exact(w[1]) : std::nullopt;
                const auto rt = w.size() == 5 ? read_exact(w[2]) : std::nullopt;
                const auto f = w.size() == 5 ? read_number(w[3]) : std::nullopt;
                const auto s = w.size() == 5 ? read_exact(w[4]) : std::nullopt;
                ok = t && rt && f && s && *s >= 0.0;
                if (ok) r.clock = {*t, *rt, *f, static_cast<float>(*s)};
                last_frame = ok ? *f : 0;
            } else if (number == 6) {
                const auto n = w.size() == 2 ? unescape(w[1]) : std::nullopt;
                ok = n && !n->empty();
                if (ok) r.scene = *n;
            } else if (number == 7) {
                r.start_state = std::string(rest);
            } else {
                r.table = std::string(rest);
            }
            if (!ok) return bad(number, std::string("the header's line \"") + want + "\" cannot be read");
            continue;
        }
        if (w.size() < 2) return bad(number, "not a line of a game record");
        const auto frame = read_number(w[0]);
        if (!frame) return bad(number, "no frame number");
        if (*frame < last_frame) return bad(number, "frame " + std::string(w[0]) + " comes after a later frame");
        if (!known_kind(w[1])) return bad(number, "unknown kind \"" + std::string(w[1]) + "\"");
        last_frame = *frame;
        entry e{*frame, std::string(w[1]), {}};
        const std::size_t head = w[0].size() + 1 + w[1].size();
        if (line.size() > head) e.text = std::string(line.substr(head + 1));
        // The texts a replay gives back must read; the rest are compared as written.
        if ((e.kind == "t" || e.kind == "l") && !unescape(e.text))
            return bad(number, "a text that cannot be read");
        if (e.kind == "d" && (!read_exact(e.text) || *read_exact(e.text) < 0.0))
            return bad(number, "a time step that cannot be read");
        ended = e.kind == "end";
        killed = e.kind == "kill";
        r.body.push_back(std::move(e));
    }
    if (number < 8) return bad(number, "the header stops here (truncated)");
    r.cut = !ended;
    return r;
}

recorder::recorder(settings s, hooks h) : settings_(std::move(s)), hooks_(std::move(h)) {}

recorder::~recorder() {
    if (file_) std::fclose(file_);
    if (active == this) active = nullptr;
}

void recorder::line(const std::string& text) {
    chain_ = chained(chain_, text);
    text_ += text;
    text_ += " #";
    text_ += hex(chain_, 8);
    text_ += '\n';
}

void recorder::write_inputs() {
    inputs_pending_ = false;
    if (!last_seconds_ || *last_seconds_ != frame_seconds_) {
        body(frame_, "d", exact(frame_seconds_));
        last_seconds_ = frame_seconds_;
    }
    for (const auto& t : frame_touches_) body(frame_, "t", escape(t));
    if (frame_back_) body(frame_, "b");
}

void recorder::body(std::uint64_t frame, std::string_view kind, std::string_view text) {
    if (!open_) return;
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

void recorder::fail(const std::string& why) {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    failed_ = true;
    writing_log_ = true;  // not a line of the game: a replay would not log it
    engine::get().log("game record: " + why + "; this game is not recorded");
    writing_log_ = false;
}

void recorder::flush() {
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
    std::sort(names.begin(), names.end());
    // Room for the one about to be written.
    for (std::size_t i = 0; names.size() - i >= settings_.keep && i < names.size(); ++i)
        fs::remove(fs::path(settings_.directory) / names[i], ec);
}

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
    last_checkpoint_ = c.frame;
    line(std::string(magic) + " " + std::to_string(format_version));
    line("build " + escape(settings_.build));
    line("seed " + std::to_string(settings_.seed));
    const auto rs = e.random().state();
    line("random " + hex(rs[0], 16) + " " + hex(rs[1], 16) + " " + hex(rs[2], 16) + " " + hex(rs[3], 16));
    line("clock " + exact(c.time) + " " + exact(c.real_time) + " " + std::to_string(c.frame) + " " + exact(c.time_scale));
    line("scene " + escape(settings_.game_scene));
    line("state " + (hooks_.start_state ? hooks_.start_state() : std::string()));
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
    if (open_) finish();
    holding_inputs_ = false;
    if (engine::get().frame_count() >= frame_) inputs_pending_ = false;
    begin_record();
}

void recorder::checkpoint(std::uint64_t frame) {
    body(frame, "c", checkpoint_text(end_table_));
    last_checkpoint_ = frame;
}

void recorder::frame_ends(std::uint64_t frame) {
    if (!open_) return;
    if (inputs_pending_) write_inputs();
    end_table_ = hooks_.table_line ? hooks_.table_line() : std::string();
    end_loser_ = hooks_.loser ? hooks_.loser() : std::string();
    end_frame_ = frame;
    if (!over_noted_ && !end_loser_.empty()) {
        over_noted_ = true;
        body(frame, "over", escape(end_loser_) + " " + end_table_);
    }
    if (input_this_frame_ || frame >= last_checkpoint_ + checkpoint_every) checkpoint(frame);
    input_this_frame_ = false;
    flush();
}

void recorder::logged(std::string_view l) {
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
    if (open_) keys_known_.emplace(key);
}

void recorder::snapshot_read(const std::optional<stored_snapshot>& s) {
    if (!open_ || snapshot_known_) return;
    snapshot_known_ = true;
    body(engine::get().frame_count(), "n", s ? std::to_string(s->version) + " " + escape(s->body) : std::string("-"));
}

void recorder::snapshot_written() {
    if (open_) snapshot_known_ = true;
}

void recorder::store_keeps(store_keeping k) {
    if (!open_ || keeping_known_ == k) return;
    keeping_known_ = k;
    body(engine::get().frame_count(), "k", keeping_name(k));
}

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
    if (!file_name_.empty() && !failed_) return file_name_;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return {};
    if (file_) std::fclose(file_);
    file_ = f;
    file_name_ = path;
    failed_ = false;
    flushed_ = 0;
    flush();
    return failed_ ? std::string() : path;
}

arrivals::arrivals(const parsed& r) : r_(r), taken_(r.body.size(), 0) {
    for (std::size_t i = 0; i < r.body.size(); ++i) by_kind_[r.body[i].kind].lines.push_back(i);
}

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

bool arrivals::save_fails() { return take("w").has_value(); }

}  // namespace grumkin::game_record
