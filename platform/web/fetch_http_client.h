#pragma once

#include "platform/http.h"

namespace grumkin {

/// HTTP on the browser's fetch. The page's thread cannot block on a request, so `get` suspends the
/// wasm stack (Asyncify) and the frame loop with it until the answer has come and been read, or
/// the request's whole-transfer bound ran out. The browser follows redirects itself (http and
/// https only, within its own limit) and keeps no cached copy: every probe asks the network.
class fetch_http_client final : public http_client {
public:
    http_result get(const http_request& request, const http_body_sink& on_body) override;
};

}  // namespace grumkin
