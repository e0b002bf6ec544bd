#include "platform/url_opener.h"

#include <cctype>

#include "platform/engine.h"

namespace grumkin {

namespace {

class no_opener final : public url_opener {
public:
    bool open(const std::string& url) override {
        engine::get().log("no way to open web addresses here: " + url);
        return false;
    }
};

no_opener nothing;
url_opener* current = &nothing;

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

/// The address as a log line may show it: control characters would break the line.
std::string printable(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    return out;
}

}  // namespace

url_opener& web_opener() { return *current; }

void set_web_opener(url_opener* opener) { current = opener ? opener : &nothing; }

bool is_web_address(std::string_view url) {
    std::size_t rest = 0;
    if (starts_with_ignoring_case(url, "https://"))
        rest = 8;
    else if (starts_with_ignoring_case(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool open_web_address(std::string_view url) {
    if (!is_web_address(url)) {
        engine::get().log("not opening a web address that is not http or https: " + printable(url));
        return false;
    }
    return current->open(std::string(url));
}

}  // namespace grumkin
