#include "platform/curl/curl_http_client.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace grumkin {

namespace {

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct easy_deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

http_result perform(const http_request& request, const http_body_sink& on_body);

/// What the worker and the caller share; the worker keeps it alive until the transfer ends, however
/// soon the caller lets go.
struct shared_call {
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    http_result result;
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
        result_ = shared_->result;
        finished_ = true;
        return true;
    }
    std::shared_ptr<shared_call> shared_;
    bool finished_ = false;
    http_result result_;
};

}  // namespace

curl_http_client::curl_http_client() { init_curl_once(); }

http_result curl_http_client::get(const http_request& request, const http_body_sink& on_body) {
    return perform(request, on_body);
}

std::unique_ptr<http_call> curl_http_client::start(const http_request& request, http_body_sink on_body) {
    auto shared = std::make_shared<shared_call>();
    // Detached: a scene left while its probe waits must not wait for it. The worker touches only
    // what it owns and the shared state, never this client.
    std::thread([shared, request, sink = std::move(on_body)] {
        http_result r = perform(request, sink);
        std::lock_guard<std::mutex> g(shared->lock);
        shared->result = std::move(r);
        shared->done = true;
        shared->answered.notify_all();
    }).detach();
    return std::make_unique<threaded_call>(std::move(shared));
}

namespace {

http_result perform(const http_request& request, const http_body_sink& on_body) {
    http_result result;
    if (!is_http_url(request.url)) {
        result.error = "not an http or https address";
        return result;
    }
    std::unique_ptr<CURL, easy_deleter> easy(curl_easy_init());
    if (!easy) {
        result.error = "curl_easy_init failed";
        return result;
    }
    CURL* c = easy.get();
    transfer t{&on_body};
    char error[CURL_ERROR_SIZE] = {};
    const long max_redirects = request.max_redirects < 0 ? 0 : request.max_redirects;
    const bool set_ok =
        curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, max_redirects) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout_ms) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeout_ms) == CURLE_OK &&
        // Time-outs by signal are unsafe beside other threads; the threaded resolver keeps them bounded.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_write) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
    if (!set_ok) {
        result.error = "curl rejected an option";
        return result;
    }

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.stopped)) {
        result.failed = false;
        result.stopped_early = t.stopped;
    } else {
        result.error = error[0] ? error : curl_easy_strerror(code);
    }
    return result;
}

}  // namespace

curl_http_scope::curl_http_scope() : previous_(&http()) { set_http_client(&client_); }

curl_http_scope::~curl_http_scope() { set_http_client(previous_); }

}  // namespace grumkin
