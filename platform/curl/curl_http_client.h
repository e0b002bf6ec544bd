#pragma once

#include "platform/http.h"

namespace grumkin {

/// HTTP over libcurl. TLS peers are verified (curl's defaults stay on); only http and https are
/// allowed, for the address and for every redirect.
class curl_http_client final : public http_client {
public:
    curl_http_client();
    http_result get(const http_request& request, const http_body_sink& on_body) override;
    /// The transfer runs on a worker thread of its own; the sink runs there.
    std::unique_ptr<http_call> start(const http_request& request, http_body_sink on_body) override;
};

/// Installs a `curl_http_client` as the process's `http()` while it lives; the one before comes back after.
class curl_http_scope {
public:
    curl_http_scope();
    ~curl_http_scope();
    curl_http_scope(const curl_http_scope&) = delete;
    curl_http_scope& operator=(const curl_http_scope&) = delete;

private:
    curl_http_client client_;
    http_client* previous_;
};

}  // namespace grumkin
