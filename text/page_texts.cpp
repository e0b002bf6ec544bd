/*
 * Copies a page template into a new string in one left-to-right pass, swapping each placeholder
 * for escaped catalogue text. The key is looked up before anything is appended for its
 * placeholder, and inserted text is not itself searched for placeholders. A failure discards the
 * partial page.
 */
#include "text/page_texts.h"

#include "text/ui_texts.h"

namespace grumkin {

namespace {

constexpr std::string_view opening = "{{ui:";
constexpr std::string_view closing = "}}";

std::optional<std::string_view> catalogue_text(std::string_view key) {
    for (const auto& e : ui_text_catalogue())
        if (e.key == key) return e.arabic;
    return std::nullopt;
}

// Matches ASCII characters only, so the multi-byte UTF-8 of Arabic letters passes through
// unchanged.
void append_html_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
}

}  // namespace

std::optional<std::string> fill_page_texts(std::string_view page, std::string& error) {
    std::string out;
    out.reserve(page.size() * 2);
    std::size_t at = 0;
    for (;;) {
        const std::size_t start = page.find(opening, at);
        if (start == std::string_view::npos) break;
        const std::size_t key_start = start + opening.size();
        const std::size_t end = page.find(closing, key_start);
        if (end == std::string_view::npos) {
            error = "unclosed " + std::string(opening) + " at byte " + std::to_string(start);
            return std::nullopt;
        }
        const std::string_view key = page.substr(key_start, end - key_start);
        const auto text = catalogue_text(key);
        if (!text) {
            error = "no catalogue text \"" + std::string(key) + "\"";
            return std::nullopt;
        }
        out.append(page.substr(at, start - at));
        append_html_escaped(out, *text);
        // For "a{{ui:pass}}b", `start` is 1, the key runs from 6 up to 10, and the search resumes
        // at 12, on the "b".
        at = end + closing.size();
    }
    out.append(page.substr(at));
    return out;
}

}  // namespace grumkin
