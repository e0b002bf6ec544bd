#include "platform/game_record.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace grumkin::game_record {

namespace {
constexpr char hex_digits[] = "0123456789abcdef";
}  // namespace

namespace detail {

// Fills from the last digit backwards, padding with zeros; bits beyond `digits` are dropped, so
// 0x1ff in two digits is "ff".
std::string hex(std::uint64_t v, int digits) {
    std::string s(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = hex_digits[v & 15];
    return s;
}

// Sixteen digits fill 64 bits exactly, so the length limit rules out overflow. Capital letters are
// refused, as `hex` writes none.
std::optional<std::uint64_t> read_hex(std::string_view w) {
    if (w.empty() || w.size() > 16) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : w) {
        const char* p = std::strchr(hex_digits, c);
        // `strchr` also finds the string's closing zero, so without the test of `c` a zero byte
        // would count as a digit of value 16.
        if (!p || !c) return std::nullopt;
        v = v << 4 | static_cast<std::uint64_t>(p - hex_digits);
    }
    return v;
}

std::optional<std::uint64_t> read_number(std::string_view w) {
    std::uint64_t v = 0;
    const auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be the number: "12x" stops early and is refused, as are a sign, an empty
    // word and a value beyond 64 bits.
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) return std::nullopt;
    return v;
}

// Mixes in the previous line's check, as its eight hex digits, before the text. A line's check
// thus depends on the lines before it, and the same text gets different checks in different
// places.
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

// Splits at each single space, so "a  b" gives "a", an empty word and "b", while one space at the
// end adds nothing. The words point into `s` and must not outlive its text.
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

}  // namespace detail

using namespace detail;

namespace {

bool known_kind(std::string_view k) {
    static const char* const kinds[] = {"d", "t", "b", "p", "a", "g", "n", "k", "w", "u", "l", "c", "over", "kill", "end"};
    for (const char* x : kinds)
        if (k == x) return true;
    return false;
}

}  // namespace

// Makes a text fit on one line, and into one word unless `keep_spaces` is set: "a b" becomes
// "a\x20b". A backslash is doubled, so a text that already reads "\e" cannot be confused with the
// mark for an empty one.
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

// Strict: an unknown escape, a lone backslash at the end or bad hex digits give nothing rather
// than a guess. "\e" counts only as the whole word.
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
            // `i` stands on the "x" here, so the bound makes sure both digits are there: "\x23"
            // gives "#", "\x2" is refused.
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
    // Hexadecimal floating point keeps every bit, so `read_exact` returns the same value; a
    // rounded decimal could make a replay drift from its record.
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}

std::optional<double> read_exact(std::string_view w) {
    if (w.empty() || w.size() > 60) return std::nullopt;
    // `strtod` needs a closing zero, which a view does not promise. `errno` is cleared first
    // because success leaves an old error standing.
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

// Keeps the low 32 bits of the hash as eight digits: different checkpoints prove different tables,
// equal ones only make equal tables very likely.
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

// Drops each line's old check, if it has one, and chains new ones from 0, as `read` does. A last
// line without a newline gains one.
std::string reseal(std::string_view text) {
    std::string out;
    std::uint32_t chain = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        // A check takes ten characters: " #" and eight digits.
        if (const std::size_t mark = line.rfind(" #"); mark != std::string_view::npos && line.size() - mark == 10)
            line = line.substr(0, mark);
        chain = chained(chain, line);
        out += std::string(line) + " #" + hex(chain, 8) + "\n";
    }
    return out;
}

// Stops at the first fault, with its line and reason in `error`; `error` is left alone on success.
std::optional<parsed> read(std::string_view text, std::string& error) {
    const auto bad = [&error](std::size_t line, const std::string& why) {
        error = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    if (text.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    // Past this test each line has its newline, so the search in the loop below cannot fail.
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
        // The chain is compared before the content is parsed, so damage is reported at the first
        // line it touches and not as some odd parsing error later.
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
                // The body may not begin before the frame at which the clock was taken.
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
        // Several lines may share a frame; only going back is refused.
        if (*frame < last_frame) return bad(number, "frame " + std::string(w[0]) + " comes after a later frame");
        if (!known_kind(w[1])) return bad(number, "unknown kind \"" + std::string(w[1]) + "\"");
        last_frame = *frame;
        entry e{*frame, std::string(w[1]), {}};
        // The text is cut from the line, not from `w`, so its spaces survive. For "12 d 0x1p-6"
        // `head` is 4 and the text starts at 5; "12 b" ends at `head` and has none.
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
    // A record closed by "kill" counts as cut too: only "end" makes it whole.
    r.cut = !ended;
    return r;
}

}  // namespace grumkin::game_record
