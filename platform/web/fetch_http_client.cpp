#include "platform/web/fetch_http_client.h"

#include <emscripten.h>

#include <string>

namespace {

// Open requests live in a table on the module, keyed by a number the C++ side holds.
// 0 on failure, with the reason written to `error`.
EM_ASYNC_JS(int, grumkin_fetch_open, (const char* url, int timeout_ms, int* status, char* error, int error_size), {
    const table = Module.grumkinFetches || (Module.grumkinFetches = {next: 1, open: {}});
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeout_ms);
    const fail = (text) => {
        clearTimeout(timer);
        stringToUTF8(text, error, error_size);
        return 0;
    };
    let response;
    try {
        response = await fetch(UTF8ToString(url), {signal: controller.signal, cache: "no-store", redirect: "follow"});
    } catch (e) {
        return fail(controller.signal.aborted ? "timed out" : "fetch failed: " + e.message);
    }
    if (response.url && !/^https?:/i.test(response.url)) {
        controller.abort();
        return fail("answer from a non-http address");
    }
    HEAP32[status >> 2] = response.status;
    const id = table.next++;
    table.open[id] = {controller, timer, reader: response.body ? response.body.getReader() : null, rest: null};
    return id;
});

// Bytes copied into `buffer` (at most `size`), 0 at the body's end, -1 on a failure written to `error`.
EM_ASYNC_JS(int, grumkin_fetch_read, (int id, char* buffer, int size, char* error, int error_size), {
    const f = Module.grumkinFetches.open[id];
    if (!f || !f.reader) return 0;
    let chunk = f.rest;
    f.rest = null;
    while (!chunk || chunk.length == 0) {
        try {
            const r = await f.reader.read();
            if (r.done) return 0;
            chunk = r.value;
        } catch (e) {
            stringToUTF8(f.controller.signal.aborted ? "timed out" : "read failed: " + e.message, error, error_size);
            return -1;
        }
    }
    const n = Math.min(size, chunk.length);
    HEAPU8.set(chunk.subarray(0, n), buffer);
    if (n < chunk.length) f.rest = chunk.subarray(n);
    return n;
});

// Ends the transfer (whatever of the body has not come is not fetched) and forgets the request.
EM_JS(void, grumkin_fetch_close, (int id), {
    const f = Module.grumkinFetches.open[id];
    if (!f) return;
    delete Module.grumkinFetches.open[id];
    clearTimeout(f.timer);
    if (f.reader) f.reader.cancel().catch(() => {});
    f.controller.abort();
});

constexpr int piece_size = 16 * 1024;

}  // namespace

namespace grumkin {

http_result fetch_http_client::get(const http_request& request, const http_body_sink& on_body) {
    http_result r;
    if (!is_http_url(request.url)) {
        r.error = "not an http or https address";
        return r;
    }
    char error[256] = "";
    int status = 0;
    // fetch has no separate connection bound: the whole-transfer bound covers connecting too.
    const long bound = request.timeout_ms > 0 ? request.timeout_ms : request.connect_timeout_ms;
    const int id = grumkin_fetch_open(request.url.c_str(), static_cast<int>(bound > 0 ? bound : 0x7fffffff), &status,
                                      error, sizeof error);
    if (id == 0) {
        r.error = error;
        return r;
    }
    r.status = status;
    std::string buffer(piece_size, '\0');
    while (true) {
        const int n = grumkin_fetch_read(id, buffer.data(), piece_size, error, sizeof error);
        if (n < 0) {
            grumkin_fetch_close(id);
            r.error = error;
            return r;
        }
        if (n == 0) break;
        if (!on_body(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
            r.stopped_early = true;
            break;
        }
    }
    grumkin_fetch_close(id);
    r.failed = false;
    return r;
}

}  // namespace grumkin
