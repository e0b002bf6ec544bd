#include "menus/online_probe.h"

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

std::string fetch_text(const std::string& url) {
    if (!is_http_url(url)) return {};
    const probe_limits& bounds = probe_bounds();
    http_request request;
    request.url = url;
    request.max_redirects = bounds.max_redirects;
    request.connect_timeout_ms = bounds.connect_timeout_ms;
    request.timeout_ms = bounds.timeout_ms;

    probe_text_reader reader;
    // Reads piece after piece until 80 characters are in, then ends the transfer: a first short
    // piece must not pass for the whole answer, and the rest of a large page is never fetched.
    const http_result r = http().get(request, [&reader](std::string_view piece) { return !reader.feed(piece); });
    if (r.failed || r.status < lowest_accepted_status || r.status > highest_accepted_status) return {};
    reader.finish();
    return reader.text();
}

bool passes(std::string_view text, std::string_view marker) {
    return !text.empty() && text.find(marker) != std::string_view::npos;
}

}  // namespace online_probe
}  // namespace grumkin
