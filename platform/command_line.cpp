/*
 * Turns argv into calls on handlers registered beforehand. The registering methods return the
 * object itself so that calls chain, and parse then walks the words once, looking them up in
 * entries_. A handler runs as soon as its word is reached, so what earlier words did stands when a
 * later one fails.
 */
#include "platform/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace grumkin {

bool parse_whole_number(const char* text, long long min, long long max, long long& out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    // On overflow strtoll returns a clamped value and reports it through errno alone, hence the
    // reset above. For "12x" `end` stops at the x, and with no digits it stays at `text`. Leading
    // white space and a sign are accepted: " +7" gives 7.
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

command_line& command_line::flag(std::string name, std::function<void()> on) {
    entries_.push_back({std::move(name), {}, std::move(on), {}});
    return *this;
}

command_line& command_line::value(std::string name, std::string needs, std::function<bool(const char*)> take) {
    entries_.push_back({std::move(name), std::move(needs), {}, std::move(take)});
    return *this;
}

command_line& command_line::number(std::string name, long long min, long long max, std::string needs,
                                   std::function<void(long long)> take) {
    return value(std::move(name), std::move(needs), [min, max, take = std::move(take)](const char* text) {
        long long n = 0;
        if (!parse_whole_number(text, min, max, n)) return false;
        take(n);
        return true;
    });
}

command_line& command_line::words(std::function<bool(const char*)> take) {
    words_ = std::move(take);
    return *this;
}

const command_line::entry* command_line::find(std::string_view name) const {
    // The first match wins, so a name registered twice keeps its earlier entry.
    for (const entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

command_line::outcome command_line::parse(int argc, char** argv) const {
    outcome r;
    bool only_words = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const entry* e = only_words ? nullptr : find(word);
        if (!e) {
            // Without a positional handler "--" falls through and is reported as an unknown
            // option.
            if (!only_words && word == "--" && words_) {
                only_words = true;
                continue;
            }
            // Something that looks like a flag is never taken for a positional word.
            const bool flag_like = !only_words && word.size() > 1 && word[0] == '-';
            // A lone "-" or an empty word is not flag-like, so it reaches the positional handler.
            if (!flag_like && words_ && words_(argv[i])) continue;
            r.unknown = word;
            r.error = std::string(flag_like || !words_ ? "unknown option '" : "unexpected argument '") + argv[i] + "'";
            return r;
        }
        if (e->on) {
            e->on();
            continue;
        }
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v || !e->take(v)) {
            r.error = e->name + " needs " + e->needs;
            return r;
        }
        // Steps over the value just taken, which would otherwise be read as a word of its own.
        ++i;
    }
    return r;
}

}  // namespace grumkin
