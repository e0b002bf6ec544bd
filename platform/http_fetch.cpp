/*
 * Starts a GET within the process's bounds and lets its owner poll or wait for the answer. The
 * owner holds the state, while a process-wide list holds weak references, so `wait_for_fetches`
 * reaches the fetches still held without keeping one alive. A refused address has no call, and its
 * failure is ready in `refused` from the start.
 */
#include "platform/http_fetch.h"

#include <algorithm>
#include <chrono>
#include <vector>

#ifndef GRUMKIN_PROBE_CONNECT_TIMEOUT_MS
#define GRUMKIN_PROBE_CONNECT_TIMEOUT_MS 4000
#endif
#ifndef GRUMKIN_PROBE_TIMEOUT_MS
#define GRUMKIN_PROBE_TIMEOUT_MS 8000
#endif

namespace grumkin {

probe_limits& probe_bounds() {
    // A change made through the reference applies to fetches constructed later; a started one has
    // its bounds copied into its request.
    static probe_limits b{GRUMKIN_PROBE_CONNECT_TIMEOUT_MS, GRUMKIN_PROBE_TIMEOUT_MS, 5};
    return b;
}

struct http_fetch::state {
    std::unique_ptr<http_call> call;  // null for an address refused before any request
    http_result refused;
};

namespace {

// The fetches alive, for `wait_for_fetches`; touched on the main thread only.
std::vector<std::weak_ptr<http_fetch::state>>& alive() {
    static std::vector<std::weak_ptr<http_fetch::state>> all;
    return all;
}

}  // namespace

http_fetch::http_fetch(const std::string& url, http_body_sink on_body) : state_(std::make_shared<state>()) {
    if (!is_http_url(url)) {
        // `failed` is true by default, so the reason is all that is left to fill in.
        state_->refused.error = "not an http or https address";
        return;
    }
    const probe_limits& bounds = probe_bounds();
    http_request request;
    request.url = url;
    request.max_redirects = bounds.max_redirects;
    request.connect_timeout_ms = bounds.connect_timeout_ms;
    request.timeout_ms = bounds.timeout_ms;
    state_->call = http().start(request, std::move(on_body));
    auto& all = alive();
    // Sweeping at each start keeps the list from growing with every fetch ever made.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
    all.push_back(state_);
}

http_fetch::~http_fetch() = default;

const http_result* http_fetch::result() {
    if (!state_->call) return &state_->refused;
    return state_->call->done() ? &state_->call->result() : nullptr;
}

const http_result* http_fetch::wait(long timeout_ms) {
    if (state_->call) state_->call->wait(timeout_ms);
    return result();
}

bool wait_for_fetches(long timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (const auto& w : alive()) {
        const auto s = w.lock();
        if (!s || !s->call) continue;
        // All calls share one deadline: of 1000 ms, a first call that takes 300 leaves the second
        // 700. Past the deadline the wait is 0, so a call already answered still counts.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!s->call->wait(std::max<long>(0, static_cast<long>(left.count())))) return false;
    }
    return true;
}

}  // namespace grumkin
