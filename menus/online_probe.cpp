#include "menus/online_probe.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "menus/probe_text_reader.h"
#include "platform/http.h"

#ifndef GRUMKIN_PROBE_URL
#define GRUMKIN_PROBE_URL "http://detectportal.firefox.com/success.txt"
#endif
#ifndef GRUMKIN_PROBE_MARKER
#define GRUMKIN_PROBE_MARKER "success"
#endif
#ifndef GRUMKIN_PROBE_CONNECT_TIMEOUT_MS
#define GRUMKIN_PROBE_CONNECT_TIMEOUT_MS 1500
#endif
#ifndef GRUMKIN_PROBE_TIMEOUT_MS
#define GRUMKIN_PROBE_TIMEOUT_MS 2500
#endif

namespace grumkin {

probe_settings& probe_config() {
    static probe_settings s{GRUMKIN_PROBE_URL, GRUMKIN_PROBE_MARKER};
    return s;
}

probe_limits& probe_bounds() {
    static probe_limits b{GRUMKIN_PROBE_CONNECT_TIMEOUT_MS, GRUMKIN_PROBE_TIMEOUT_MS, 5};
    return b;
}

namespace online_probe {

namespace {
constexpr int lowest_accepted_status = 200;
constexpr int highest_accepted_status = 298;
}  // namespace

struct pending_fetch::state {
    std::unique_ptr<http_call> call;  // null for an address that is refused before any request
    // Filled by the sink, possibly on the client's thread, and read only once the call is done.
    std::shared_ptr<probe_text_reader> reader = std::make_shared<probe_text_reader>();
    std::optional<std::string> text;
};

namespace {

// The fetches on their way, for `wait_for_fetches`; touched on the main thread only.
std::vector<std::weak_ptr<pending_fetch::state>>& on_their_way() {
    static std::vector<std::weak_ptr<pending_fetch::state>> all;
    return all;
}

std::optional<std::string> take_answer(pending_fetch::state& s) {
    if (s.text) return s.text;
    if (!s.call->done()) return std::nullopt;
    const http_result& r = s.call->result();
    if (r.failed || r.status < lowest_accepted_status || r.status > highest_accepted_status) {
        s.text = std::string();
    } else {
        s.reader->finish();
        s.text = s.reader->text();
    }
    return s.text;
}

}  // namespace

pending_fetch::pending_fetch(const std::string& url) : state_(std::make_shared<state>()) {
    if (!is_http_url(url)) {
        state_->text = std::string();
        return;
    }
    const probe_limits& bounds = probe_bounds();
    http_request request;
    request.url = url;
    request.max_redirects = bounds.max_redirects;
    request.connect_timeout_ms = bounds.connect_timeout_ms;
    request.timeout_ms = bounds.timeout_ms;
    // Reads piece after piece until 80 characters are in, then ends the transfer: a first short
    // piece must not pass for the whole answer, and the rest of a large page is never fetched.
    state_->call = http().start(request, [reader = state_->reader](std::string_view piece) { return !reader->feed(piece); });
    auto& all = on_their_way();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
    all.push_back(state_);
}

pending_fetch::~pending_fetch() = default;

std::optional<std::string> pending_fetch::answer() { return take_answer(*state_); }

std::optional<std::string> pending_fetch::wait(long timeout_ms) {
    if (!state_->text) state_->call->wait(timeout_ms);
    return take_answer(*state_);
}

int fetches_on_their_way() {
    int n = 0;
    for (const auto& w : on_their_way())
        if (const auto s = w.lock(); s && !s->text) ++n;
    return n;
}

bool wait_for_fetches(long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (const auto& w : on_their_way()) {
        const auto s = w.lock();
        if (!s || s->text) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!s->call->wait(std::max<long>(0, static_cast<long>(left.count())))) return false;
    }
    return true;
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
