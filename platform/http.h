#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace grumkin {

/// One GET request. Backends speak only http and https, for the address and for every redirect.
struct http_request {
    std::string url;
    /// Redirects followed at most; one more, a loop, or a redirect to another scheme is a failure.
    int max_redirects = 5;
    long connect_timeout_ms = 4000;
    /// Bound on the whole transfer, redirects and body included.
    long timeout_ms = 8000;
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

/// A request on its way, started by `http_client::start`. Owned by the thread that started it; the
/// transfer may outlive it, and then ends unseen.
class http_call {
public:
    virtual ~http_call() = default;
    /// True once the answer is in (the sink has had its last piece and `result` holds it); never waits.
    virtual bool done() = 0;
    /// Waits at most `timeout_ms` for the answer; true when it is in.
    virtual bool wait(long timeout_ms) = 0;
    /// The answer, once `done`.
    virtual const http_result& result() const = 0;
};

class http_client {
public:
    virtual ~http_client() = default;
    /// Blocks until the answer has come and been read, the sink stopped it, or a bound ran out.
    virtual http_result get(const http_request& request, const http_body_sink& on_body) = 0;
    /// Starts the request and returns at once, so that no frame waits on the network. The sink may
    /// run on another thread until the call is done. This default runs `get` before returning.
    virtual std::unique_ptr<http_call> start(const http_request& request, http_body_sink on_body);
};

/// The process's HTTP client. Until one is set, a client whose every request fails.
http_client& http();
/// Makes `client` (not owned) the process's client; nullptr brings back the failing one.
void set_http_client(http_client* client);

/// The one check of a web address, for requests and for the system's browser alike: http or https
/// (scheme in any case) with a host after "//", and no blank or control character anywhere.
bool is_http_url(std::string_view url);

}  // namespace grumkin
