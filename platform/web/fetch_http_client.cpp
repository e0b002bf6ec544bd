#include "platform/web/fetch_http_client.h"

#include <emscripten.h>

#include <string>

namespace {

// Requests on their way live in a table on the module, keyed by a number the C++ side holds. The
// fetch runs on the page's event loop; its body's pieces wait in the table until a frame takes
// them, and reading stops while 64 KiB wait, so an endless page cannot fill the memory.
EM_JS(int, grumkin_fetch_start, (const char* url, int timeout_ms), {
    const table = Module.grumkinFetches || (Module.grumkinFetches = {next: 1, open: {}});
    const address = UTF8ToString(url);
    const controller = new AbortController();
    const id = table.next++;
    const f = {controller, timer: setTimeout(() => controller.abort(), timeout_ms), state: 0, status: 0, error: "",
               pieces: [], waiting: 0, resume: null, reader: null, closed: false};
    table.open[id] = f;
    (async () => {
        try {
            const response = await fetch(address, {signal: controller.signal, cache: "no-store", redirect: "follow"});
            if (response.url && !/^https?:/i.test(response.url)) throw new Error("answer from a non-http address");
            f.status = response.status;
            f.state = 1;
            if (response.body) {
                f.reader = response.body.getReader();
                while (!f.closed) {
                    if (f.waiting >= 65536) {
                        await new Promise((r) => { f.resume = r; });
                        continue;
                    }
                    const r = await f.reader.read();
                    if (r.done) break;
                    f.pieces.push(r.value);
                    f.waiting += r.value.length;
                }
            }
            f.state = 2;
        } catch (e) {
            f.error = controller.signal.aborted ? "timed out" : "fetch failed: " + e.message;
            f.state = -1;
        }
    })();
    return id;
});

// 0 on its way, 1 the body is coming, 2 the body has ended, -1 failed (the reason written to `error`).
EM_JS(int, grumkin_fetch_state, (int id, int* status, char* error, int error_size), {
    const f = Module.grumkinFetches.open[id];
    if (!f) return -1;
    HEAP32[status >> 2] = f.status;
    if (f.state == -1) stringToUTF8(f.error, error, error_size);
    return f.state;
});

// Bytes of the pieces that came copied into `buffer` (at most `size`); 0 when none waits.
EM_JS(int, grumkin_fetch_take, (int id, char* buffer, int size), {
    const f = Module.grumkinFetches.open[id];
    if (!f) return 0;
    let n = 0;
    while (n < size && f.pieces.length) {
        const piece = f.pieces[0];
        const k = Math.min(size - n, piece.length);
        HEAPU8.set(piece.subarray(0, k), buffer + n);
        n += k;
        if (k < piece.length) f.pieces[0] = piece.subarray(k);
        else f.pieces.shift();
    }
    f.waiting -= n;
    if (f.resume && f.waiting < 65536) {
        const r = f.resume;
        f.resume = null;
        r();
    }
    return n;
});

// Ends the transfer (whatever of the body has not come is not fetched) and forgets the request.
EM_JS(void, grumkin_fetch_close, (int id), {
    const f = Module.grumkinFetches.open[id];
    if (!f) return;
    delete Module.grumkinFetches.open[id];
    f.closed = true;
    clearTimeout(f.timer);
    if (f.resume) f.resume();
    if (f.reader) f.reader.cancel().catch(() => {});
    f.controller.abort();
});

constexpr int piece_size = 16 * 1024;

}  // namespace

namespace grumkin {

namespace {

class fetch_call final : public http_call {
public:
    fetch_call(int id, http_body_sink sink) : id_(id), sink_(std::move(sink)) {}
    explicit fetch_call(http_result refused) : done_(true), result_(std::move(refused)) {}
    ~fetch_call() override {
        if (id_) grumkin_fetch_close(id_);
    }

    bool done() override {
        if (!done_) take_what_came();
        return done_;
    }

    bool wait(long timeout_ms) override {
        if (done() || timeout_ms <= 0) return done_;
        if (!emscripten_has_asyncify()) {
            // The page's event loop runs the fetch only once the caller returns: a wait here would
            // never end, so the call fails now rather than hold the page for good.
            finish(true, "a blocking request cannot run in the page (a frame must not wait)");
            return true;
        }
        const double deadline = emscripten_get_now() + static_cast<double>(timeout_ms);
        while (!done()) {
            if (emscripten_get_now() >= deadline) return false;
            emscripten_sleep(2);  // the page's event loop runs the fetch meanwhile
        }
        return true;
    }

    const http_result& result() const override { return result_; }

private:
    void finish(bool failed, std::string error = {}) {
        result_.failed = failed;
        result_.error = std::move(error);
        done_ = true;
        grumkin_fetch_close(id_);
        id_ = 0;
    }

    void take_what_came() {
        char error[256] = "";
        int status = 0;
        const int state = grumkin_fetch_state(id_, &status, error, sizeof error);
        if (state == 0) return;
        result_.status = status;
        if (!buffer_.size()) buffer_.resize(piece_size);
        while (true) {
            const int n = grumkin_fetch_take(id_, buffer_.data(), piece_size);
            if (n <= 0) break;
            if (sink_ && !sink_(std::string_view(buffer_.data(), static_cast<std::size_t>(n)))) {
                result_.stopped_early = true;
                finish(false);
                return;
            }
        }
        if (state == 2) finish(false);
        if (state == -1) finish(true, error);
    }

    int id_ = 0;
    http_body_sink sink_;
    bool done_ = false;
    http_result result_;
    std::string buffer_;
};

}  // namespace

std::unique_ptr<http_call> fetch_http_client::start(const http_request& request, http_body_sink on_body) {
    if (!is_http_url(request.url)) {
        http_result r;
        r.error = "not an http or https address";
        return std::make_unique<fetch_call>(std::move(r));
    }
    // fetch has no separate connection bound: the whole-transfer bound covers connecting too.
    const long bound = request.timeout_ms > 0 ? request.timeout_ms : request.connect_timeout_ms;
    const int id = grumkin_fetch_start(request.url.c_str(), static_cast<int>(bound > 0 ? bound : 0x7fffffff));
    return std::make_unique<fetch_call>(id, std::move(on_body));
}

http_result fetch_http_client::get(const http_request& request, const http_body_sink& on_body) {
    auto call = start(request, on_body);
    // The request's own bound ends it; this wait only has to outlast that.
    while (!call->wait(60000)) {
    }
    return call->result();
}

}  // namespace grumkin
