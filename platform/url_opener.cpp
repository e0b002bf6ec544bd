#include "platform/url_opener.h"

#include "platform/engine.h"
#include "platform/http.h"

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

/// The address as a log line may show it: control characters would break the line.
std::string printable(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
    return out;
}

}  // namespace

void set_web_opener(url_opener* opener) { current = opener ? opener : &nothing; }

bool open_web_address(std::string_view url) {
    if (!is_http_url(url)) {
        engine::get().log("not opening a web address that is not http or https: " + printable(url));
        return false;
    }
    return current->open(std::string(url));
}

}  // namespace grumkin
