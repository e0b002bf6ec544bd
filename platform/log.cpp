/*
 * Writes log lines with runs of one line folded into a count, searches the lines kept in memory,
 * and quotes raw bytes for a log.
 */
#include "platform/log.h"

#include <cstdio>

namespace grumkin {

void stderr_log::put(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
}

void stderr_log::write(std::string_view line) {
    // Of three equal lines the first is printed at once and the others become "repeated 2 more
    // times" at the next flush. An empty `last_` means no line to compare with, so empty lines are
    // not folded.
    if (!last_.empty() && line == last_) {
        ++repeats_;
        return;
    }
    flush();
    put(line);
    last_ = line;
}

void stderr_log::flush() {
    if (repeats_ > 0) put("(the line above repeated " + std::to_string(repeats_) + " more times)");
    repeats_ = 0;
    // After a flush the same text counts as new and is printed in full.
    last_.clear();
}

bool memory_log::contains(std::string_view line) const { return count(line) > 0; }

std::size_t memory_log::count(std::string_view line) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l == line) ++n;
    return n;
}

std::string log_quoted(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    out += '"';
    return out;
}

}  // namespace grumkin
