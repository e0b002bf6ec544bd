#pragma once

#include "platform/http.h"

namespace grumkin {

/// HTTP on the browser's fetch. `start` sends the request and returns at once: the answer's pieces
/// are handed to the sink by the frames that ask `done`, so no frame waits on the network. `get`
/// and `wait` suspend the wasm stack until the answer is in where the build has Asyncify (the tests
/// under Node); the page has none, and there they fail a request not yet answered. The game's
/// frames use neither. The browser follows redirects itself (http and https only, within its own limit) and
/// keeps no cached copy: every probe asks the network.
class fetch_http_client final : public http_client {
public:
    http_result get(const http_request& request, const http_body_sink& on_body) override;
    std::unique_ptr<http_call> start(const http_request& request, http_body_sink on_body) override;
};

}  // namespace grumkin
