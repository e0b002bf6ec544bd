#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace grumkin {

/// One GET request. Backends speak only http and https, for the address and for every redirect.
struct http_request {
    std::string url;
    /// Redirects followed at most; one more, a loop, or a redirect to another scheme is a failure.
    int max_redirects = 5;
    long connect_timeout_ms = 1500;
    /// Bound on the whole transfer, redirects and body included.
    long timeout_ms = 2500;
};

struct http_result {
    /// True when no usable answer came: bad address, no connection, time-out, a broken transfer.
    /// Not set when the body callback stopped the transfer on purpose.
    bool failed = true;
    /// Status of the final answer (after redirects); 0 when none came.
    int status = 0;
    /// The body callback asked to stop before the body's end.
    bool stopped_early = false;
    /// Why it failed, for logs and diagnostics; empty on success.
    std::string error;
};

/// Receives the final answer's body in pieces as they arrive; returns false to end the transfer
/// once it has what it needs.
using http_body_sink = std::function<bool(std::string_view piece)>;

class http_client {
public:
    virtual ~http_client() = default;
    /// Blocks until the answer has come and been read, the sink stopped it, or a bound ran out.
    virtual http_result get(const http_request& request, const http_body_sink& on_body) = 0;
};

/// The process's HTTP client. Until one is set, a client whose every request fails.
http_client& http();
/// Makes `client` (not owned) the process's client; nullptr brings back the failing one.
void set_http_client(http_client* client);

/// True for an address whose scheme is http or https (any case), the only ones requests may use.
bool is_http_url(std::string_view url);

}  // namespace grumkin
