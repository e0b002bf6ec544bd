/*
 * Turns the process-wide flags and the card table into single lines of space-separated words and
 * reads them back. Writing and reading walk the same list, flags() or each_table_field, so the two
 * directions cannot drift apart; the put and get overloads convert one value each. Since split
 * cuts at every space, an escaped string must hold none.
 */
#include "scenes/record_state.h"

#include <charconv>
#include <vector>

#include "game/play_requests.h"
#include "game/snapshot_keeper.h"
#include "menus/online_probe.h"
#include "table/card_mover.h"

namespace grumkin::record_state {

namespace {

struct flag_field {
    const char* name;
    bool* value;
};

// Pointers to the live fields, so one list serves both reading and writing. The names go into the
// line: after a rename, lines written before it are refused.
std::vector<flag_field> flags() {
    return {{"continue", &snapshot_keeper::continue_saved_game},
            {"reduced_motion", &card_mover::reduced_motion},
            {"play_card_sound", &play_requests::play_card_sound},
            {"play_wrongclick_sound", &play_requests::play_wrongclick_sound},
            {"play_lost_sound", &play_requests::play_lost_sound},
            {"end_of_game", &play_requests::end_of_game},
            {"check_internet", &play_requests::check_internet},
            {"ads_show_intra", &play_requests::ads_show_intra},
            {"ads_is_already_rewarded", &play_requests::ads_is_already_rewarded},
            {"ads_is_destroyed_end_game", &play_requests::ads_is_destroyed_end_game}};
}

// A trailing space adds no word, but a doubled one gives an empty word: "1 0 " gives two words, "1
// 0" three. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> split(std::string_view s) {
    std::vector<std::string_view> out;
    while (!s.empty()) {
        const std::size_t sp = s.find(' ');
        out.push_back(s.substr(0, sp));
        if (sp == std::string_view::npos) break;
        s.remove_prefix(sp + 1);
    }
    return out;
}

void put(std::string& out, const std::string& v) { out += game_record::escape(v) + " "; }
// A string literal would land here rather than in the string overload, since a pointer converts to
// bool first.
void put(std::string& out, bool v) { out += v ? "1 " : "0 "; }
void put(std::string& out, std::int32_t v) { out += std::to_string(v) + " "; }
// No length is written; the reader relies on the array's fixed size.
template <class T, std::size_t N>
void put(std::string& out, const std::array<T, N>& v) {
    for (const auto& x : v) put(out, x);
}

bool get(std::string_view w, std::string& v) {
    const auto t = game_record::unescape(w);
    if (t) v = *t;
    return t.has_value();
}
bool get(std::string_view w, bool& v) {
    if (w != "0" && w != "1") return false;
    v = w == "1";
    return true;
}
// The whole word must be the number: "12x" stops at the x and is refused, as is a value beyond 32
// bits.
bool get(std::string_view w, std::int32_t& v) {
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    return !w.empty() && r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace

std::string start_line() {
    std::string out;
    for (const auto& f : flags()) out += std::string(f.name) + "=" + (*f.value ? "1 " : "0 ");
    out += "loser_is=" + game_record::escape(play_requests::loser_is);
    // What the probe's answers are judged by is this run's setting, not the build's.
    out += " probe_marker=" + game_record::escape(probe_config().marker);
    return out;
}

// Fields are set as they are read, so a refusal leaves the earlier ones changed. A field absent
// from the line keeps its value.
bool apply_start_line(std::string_view line, std::string& error) {
    const auto fields = flags();
    for (std::string_view w : split(line)) {
        const std::size_t eq = w.find('=');
        if (eq == std::string_view::npos) {
            error = "a start field without a value";
            return false;
        }
        const std::string_view name = w.substr(0, eq), value = w.substr(eq + 1);
        bool found = false;
        for (const auto& f : fields)
            if (name == f.name) found = get(value, *f.value);
        if (name == "loser_is") found = get(value, play_requests::loser_is);
        if (name == "probe_marker") found = get(value, probe_config().marker);
        // A known name with an unreadable value, such as end_of_game=2, ends here too.
        if (!found) {
            error = "an unknown start field " + std::string(w);
            return false;
        }
    }
    return true;
}

std::string table_line(const table_record& t) {
    std::string out;
    each_table_field([&](const table_field&, auto member) { put(out, t.*member); });
    if (!out.empty()) out.pop_back();
    return out;
}

bool read_table_line(std::string_view line, table_record& out, std::string& error) {
    const auto w = split(line);
    std::size_t at = 0;
    bool ok = true;
    const auto one = [&](auto& v) {
        if (!ok || at >= w.size() || !get(w[at], v)) ok = false;
        ++at;
    };
    each_table_field([&](const table_field&, auto member) {
        auto& v = out.*member;
        // Arrays are read element by element; a string also has size and indexing, so it is
        // excluded by name to stay one word.
        if constexpr (requires { v.size(); v[0]; } && !std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
            for (auto& x : v) one(x);
        } else {
            one(v);
        }
    });
    // Surplus words are refused as well as missing ones.
    if (!ok || at != w.size()) {
        error = "the table line cannot be read";
        return false;
    }
    return true;
}

game_record::hooks hooks() {
    return {.start_state = [] { return start_line(); },
            .table_line = [] { return table_line(); },
            .loser = [] { return card_state::game_ended ? play_requests::loser_is : std::string(); }};
}

}  // namespace grumkin::record_state
