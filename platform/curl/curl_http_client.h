#pragma once

#include <string>

#include "platform/http.h"

namespace grumkin {

/// The libcurl the game opens.
inline constexpr const char* curl_soname = "libcurl.so.4";

/// HTTP over libcurl. TLS peers are verified (curl's defaults stay on); only http and https are
/// allowed, for the address and for every redirect.
///
/// libcurl is opened at the first request, on the thread that makes it (the worker of `start`), not linked:
/// a start that has not probed yet does not map it. Where it cannot be opened, every request fails with the
/// reason, logged once.
class curl_http_client final : public http_client {
public:
    /// `library` is the soname opened; only tests name another (one that is missing, say).
    explicit curl_http_client(std::string library = curl_soname);
    http_result get(const http_request& request, const http_body_sink& on_body) override;
    /// The transfer runs on a worker thread of its own; the sink runs there.
    std::unique_ptr<http_call> start(const http_request& request, http_body_sink on_body) override;

private:
    std::string library_;
};

/// Until `release_curl_loading`, a request that would open libcurl first waits, on its worker thread, for at most
/// `curl_loading_hold_ms`: the window holds the load until its first frame is up, so that the library does not
/// load (and take the loader's lock and the heap) beside that frame's own work. A library already open is not held.
void hold_curl_loading();
void release_curl_loading();
inline constexpr long curl_loading_hold_ms = 500;

/// Installs a `curl_http_client` as the process's `http()` while it lives; the one before comes back after.
class curl_http_scope {
public:
    explicit curl_http_scope(std::string library = curl_soname);
    ~curl_http_scope();
    curl_http_scope(const curl_http_scope&) = delete;
    curl_http_scope& operator=(const curl_http_scope&) = delete;

private:
    curl_http_client client_;
    http_client* previous_;
};

}  // namespace grumkin
