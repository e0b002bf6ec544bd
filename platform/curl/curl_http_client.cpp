#include "platform/curl/curl_http_client.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/curl/curl_library.h"
#include "platform/engine.h"

namespace grumkin {

namespace {

struct transfer {
    const http_body_sink* sink = nullptr;
    bool stopped = false;
};

size_t on_write(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<transfer*>(user);
    const size_t n = size * count;
    if (t->sink && *t->sink && !(*t->sink)(std::string_view(data, n))) {
        t->stopped = true;
        return 0;  // curl ends the transfer with a write error, which this request asked for
    }
    return n;
}

/// An answer, and whether it failed because libcurl could not be opened.
struct performed {
    http_result result;
    bool no_library = false;
};

performed perform(const std::string& library, const http_request& request, const http_body_sink& on_body);

/// One log line for each library that could not be opened, however many requests fail on it; on the thread
/// that asked, as every log line is.
void report(const performed& p) {
    if (!p.no_library) return;
    static std::mutex lock;
    static std::vector<std::string> reported;
    {
        std::lock_guard<std::mutex> g(lock);
        if (std::find(reported.begin(), reported.end(), p.result.error) != reported.end()) return;
        reported.push_back(p.result.error);
    }
    engine::get().log("http: " + p.result.error + "; every request fails, the game stays off line");
}

/// What the worker and the caller share; the worker keeps it alive until the transfer ends, however
/// soon the caller lets go.
struct shared_call {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    performed answer;
};

class threaded_call final : public http_call {
public:
    explicit threaded_call(std::shared_ptr<shared_call> s) : shared_(std::move(s)) {}
    bool done() override {
        if (finished_) return true;
        std::lock_guard<std::mutex> g(shared_->lock);
        return take_if_done();
    }
    bool wait(long timeout_ms) override {
        if (finished_) return true;
        std::unique_lock<std::mutex> g(shared_->lock);
        shared_->answered.wait_for(g, std::chrono::milliseconds(timeout_ms), [this] { return shared_->done; });
        return take_if_done();
    }
    const http_result& result() const override { return result_; }

private:
    bool take_if_done() {
        if (!shared_->done) return false;
        result_ = shared_->answer.result;
        finished_ = true;
        report(shared_->answer);
        return true;
    }
    std::shared_ptr<shared_call> shared_;
    bool finished_ = false;
    http_result result_;
};

}  // namespace

curl_http_client::curl_http_client(std::string library) : library_(std::move(library)) { hold_curl_loads_at_exit(); }

http_result curl_http_client::get(const http_request& request, const http_body_sink& on_body) {
    performed p = perform(library_, request, on_body);
    report(p);
    return std::move(p.result);
}

std::unique_ptr<http_call> curl_http_client::start(const http_request& request, http_body_sink on_body) {
    auto shared = std::make_shared<shared_call>();
    // Detached: a scene left while its probe waits must not wait for it. The worker touches only
    // what it owns and the shared state, never this client.
    // libcurl itself is opened there too, at the first request, so that no frame waits for it to load.
    std::thread([shared, library = library_, request, sink = std::move(on_body)] {
        performed p = perform(library, request, sink);
        std::lock_guard<std::mutex> g(shared->lock);
        shared->answer = std::move(p);
        shared->done = true;
        shared->answered.notify_all();
    }).detach();
    return std::make_unique<threaded_call>(std::move(shared));
}

namespace {

performed perform(const std::string& library, const http_request& request, const http_body_sink& on_body) {
    performed p;
    http_result& result = p.result;
    if (!is_http_url(request.url)) {
        result.error = "not an http or https address";
        return p;
    }
    const curl_library* curl = open_curl_library(library, result.error);
    if (!curl) {
        p.no_library = true;
        return p;
    }
    const auto cleanup = [curl](CURL* c) { curl->easy_cleanup(c); };
    std::unique_ptr<CURL, decltype(cleanup)> easy(curl->easy_init(), cleanup);
    if (!easy) {
        result.error = "curl_easy_init failed";
        return p;
    }
    CURL* c = easy.get();
    transfer t{&on_body};
    char error[CURL_ERROR_SIZE] = {};
    const long max_redirects = request.max_redirects < 0 ? 0 : request.max_redirects;
    const bool set_ok =
        curl->easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_MAXREDIRS, max_redirects) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeout_ms) == CURLE_OK &&
        // Time-outs by signal are unsafe beside other threads; the threaded resolver keeps them bounded.
        curl->easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
        curl->easy_setopt(c, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
    if (!set_ok) {
        result.error = "curl rejected an option";
        return p;
    }

    const CURLcode code = curl->easy_perform(c);
    long status = 0;
    curl->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.stopped)) {
        result.failed = false;
        result.stopped_early = t.stopped;
    } else {
        result.error = error[0] ? error : curl->easy_strerror(code);
    }
    return p;
}

}  // namespace

curl_http_scope::curl_http_scope(std::string library) : client_(std::move(library)), previous_(&http()) {
    set_http_client(&client_);
}

curl_http_scope::~curl_http_scope() { set_http_client(previous_); }

}  // namespace grumkin
