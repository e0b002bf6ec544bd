/*
 * Keeps the process's HTTP client behind one pointer and stands in a client that fails every
 * request while none is installed. A client that implements only `get` still serves `start`: the
 * request runs first and its result comes back in a call that is already finished.
 */
#include "platform/http.h"

#include <cctype>

namespace grumkin {

namespace {

class offline_http_client final : public http_client {
public:
    http_result get(const http_request&, const http_body_sink&) override {
        http_result r;
        r.error = "no HTTP client installed";
        return r;
    }
};

offline_http_client& offline_client() {
    static offline_http_client c;
    return c;
}

http_client* current = nullptr;

class finished_call final : public http_call {
public:
    explicit finished_call(http_result r) : result_(std::move(r)) {}
    bool done() override { return true; }
    bool wait(long) override { return true; }
    const http_result& result() const override { return result_; }

private:
    http_result result_;
};

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

// The sink has run to its end before the call object exists, so `finished_call` keeps only the
// result.
std::unique_ptr<http_call> http_client::start(const http_request& request, http_body_sink on_body) {
    return std::make_unique<finished_call>(get(request, on_body));
}

http_client& http() { return current ? *current : offline_client(); }

void set_http_client(http_client* client) { current = client; }

bool is_http_url(std::string_view url) {
    std::size_t rest = 0;
    if (starts_with_ignoring_case(url, "https://"))
        rest = 8;
    else if (starts_with_ignoring_case(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() == rest || url[rest] == '/') return false;  // no host
    for (const char ch : url) {
        // Where char is signed, a UTF-8 byte would be negative without the cast and be refused as
        // a control character.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace grumkin
