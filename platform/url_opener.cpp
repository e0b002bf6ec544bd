#include "platform/url_opener.h"

#include "platform/engine.h"
#include "platform/game_record.h"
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
    // The system's answer is the outside's: a game's record keeps it, and not what the opener logged
    // on the way, and a replay opens nothing.
    if (game_record::arrivals::replaying) return game_record::arrivals::replaying->take("u").value_or("0") == "1";
    game_record::recorder* rec = game_record::recorder::active;
    if (rec) rec->hold_log(true);
    const bool opened = current->open(std::string(url));
    if (rec) {
        rec->hold_log(false);
        rec->arrival("u", opened ? "1" : "0");
    }
    return opened;
}

}  // namespace grumkin
