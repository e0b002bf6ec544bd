#include "menus/online_probe.h"

#include "platform/game_record.h"

#include <algorithm>
#include <cstdlib>

#include "menus/probe_text_reader.h"

#ifndef GRUMKIN_PROBE_URL
#define GRUMKIN_PROBE_URL "http://detectportal.firefox.com/success.txt"
#endif
#ifndef GRUMKIN_PROBE_MARKER
#define GRUMKIN_PROBE_MARKER "success"
#endif

namespace grumkin {

probe_settings& probe_config() {
    static probe_settings s{GRUMKIN_PROBE_URL, GRUMKIN_PROBE_MARKER};
    return s;
}

namespace online_probe {

namespace {
constexpr int lowest_accepted_status = 200;
constexpr int highest_accepted_status = 298;
}  // namespace

// Reads piece after piece until 80 characters are in, then ends the transfer: a first short piece
// must not pass for the whole answer, and the rest of a large page is never fetched.
// A replay sends nothing: the answer is the record's (an address no fetch takes fails at once).
pending_fetch::pending_fetch(const std::string& url)
    : reader_(std::make_shared<probe_text_reader>()),
      fetch_(game_record::arrivals::replaying ? std::string() : url,
             [reader = reader_](std::string_view piece) { return !reader->feed(piece); }) {}

pending_fetch::~pending_fetch() = default;

std::optional<std::string> pending_fetch::take_answer(const http_result* r) {
    if (text_) return text_;
    if (!r) return std::nullopt;
    if (r->failed || r->status < lowest_accepted_status || r->status > highest_accepted_status) {
        text_ = std::string();
    } else {
        reader_->finish();
        text_ = reader_->text();
    }
    return text_;
}

std::optional<std::string> pending_fetch::answer() { return taken(take_answer(text_ ? nullptr : fetch_.result())); }

std::optional<std::string> pending_fetch::wait(long timeout_ms) {
    return taken(take_answer(text_ ? nullptr : fetch_.wait(timeout_ms)));
}

// The answer as the game takes it: noted in a game's record, or the record's own in a replay.
std::optional<std::string> pending_fetch::taken(std::optional<std::string> text) {
    if (game_record::arrivals::replaying) {
        if (!replayed_) replayed_ = game_record::arrivals::replaying->take("p");
        if (!replayed_) return std::nullopt;
        // The NUL characters that pad the text to its length are written as their count.
        const std::size_t sp = replayed_->find(' ');
        std::string t = game_record::unescape(replayed_->substr(sp + 1)).value_or(std::string());
        t.append(std::min<std::size_t>(std::strtoul(replayed_->c_str(), nullptr, 10), text_length), '\0');
        return t;
    }
    if (text && !noted_ && game_record::recorder::active) {
        noted_ = true;
        std::size_t end = text->size();
        while (end > 0 && (*text)[end - 1] == '\0') --end;
        game_record::recorder::active->arrival(
            "p", std::to_string(text->size() - end) + " " + game_record::escape(std::string_view(*text).substr(0, end)));
    }
    return text;
}

std::string fetch_text(const std::string& url) {
    pending_fetch f(url);
    // The bounds of the request end it; the wait only has to outlast them.
    while (true)
        if (auto text = f.wait(60000)) return *text;
}

bool passes(std::string_view text, std::string_view marker) {
    return !text.empty() && text.find(marker) != std::string_view::npos;
}

}  // namespace online_probe
}  // namespace grumkin
