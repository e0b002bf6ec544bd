#pragma once

#include <memory>
#include <string>

#include "platform/http.h"

namespace grumkin {

/// Bounds of every fetch off the frame loop (build settings): a server that accepts and never
/// answers must not hold the frame for good.
struct probe_limits {
    long connect_timeout_ms;
    long timeout_ms;
    int max_redirects;
};

/// The process's fetch bounds, the build's defaults until changed.
probe_limits& probe_bounds();

/// A GET of one address, started at once on the process's `http()` within `probe_bounds()`, its
/// answer picked up by a later frame so that the picture and the input go on while the network
/// answers. The body goes to the sink piece by piece (possibly on the client's thread) until it
/// returns false, which ends the transfer: the rest of a large page is never fetched.
class http_fetch {
public:
    /// An address that is not `is_http_url` is refused before any request: failed at once.
    http_fetch(const std::string& url, http_body_sink on_body);
    ~http_fetch();
    http_fetch(const http_fetch&) = delete;
    http_fetch& operator=(const http_fetch&) = delete;

    /// The answer once it is in; null while it is on its way. Never waits.
    const http_result* result();
    /// Waits at most `timeout_ms` for the answer, then as `result`.
    const http_result* wait(long timeout_ms);

    struct state;

private:
    std::shared_ptr<state> state_;
};

/// Waits at most `timeout_ms` until every fetch still held by its owner has its answer; true when
/// none is left on its way. For runs whose frames must not depend on the network's timing (tests,
/// the simulator).
bool wait_for_fetches(long timeout_ms);

}  // namespace grumkin
