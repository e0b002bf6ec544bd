#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace grumkin {

/// How a route answers.
struct loopback_route {
    enum class style {
        answer,   // status, headers and body at once
        stall,    // accepts the request and never answers
        trickle,  // the body in small pieces with short pauses
        endless,  // a body that never ends, until the client hangs up
    };
    style how = style::answer;
    int status = 200;
    std::string body;  // for `endless`: the text repeated for ever
    /// Location for redirects, ...; a Content-Length here replaces the true one.
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t piece_bytes = 3;  // trickle and endless
    int pause_ms = 2;             // between pieces
    int delay_ms = 0;             // before the answer's first byte: a slow network or server
};

/// A small HTTP/1.1 server on 127.0.0.1 at a port the system picks, serving fixed routes from its
/// own thread. Every answer closes its connection; an unknown path answers 404. For tests, the
/// simulator and benchmarks: real HTTP, over loopback only.
class loopback_http_server {
public:
    /// Binds and starts serving; throws std::runtime_error when no socket can be had.
    loopback_http_server();
    ~loopback_http_server();
    loopback_http_server(const loopback_http_server&) = delete;
    loopback_http_server& operator=(const loopback_http_server&) = delete;

    /// Sets (or replaces) the route of `path` (its part before any query, starting with '/').
    void route(const std::string& path, loopback_route r);
    void answer(const std::string& path, int status, std::string body,
                std::vector<std::pair<std::string, std::string>> headers = {});
    void redirect(const std::string& path, int status, std::string location);
    void stall(const std::string& path);
    /// Answers as `answer` does, but only `delay_ms` after the request came.
    void answer_after(const std::string& path, int delay_ms, int status, std::string body);
    void trickle(const std::string& path, std::string body, std::size_t piece_bytes = 3, int pause_ms = 2);
    void endless(const std::string& path, std::string text);

    /// Ends every connection and the serving thread; the port is free afterwards. Idempotent.
    void stop();

    std::uint16_t port() const { return port_; }
    /// "http://127.0.0.1:PORT" followed by `path`.
    std::string url(std::string_view path) const;
    /// Requests read so far (whatever their route).
    std::size_t requests() const { return requests_.load(); }
    /// Connections accepted so far, whether or not a request came on them.
    std::size_t connections() const { return accepted_.load(); }
    /// Bytes of body sent so far over all connections.
    std::size_t body_bytes_sent() const { return body_bytes_.load(); }

private:
    struct connection;

    void serve();
    void handle(int fd);
    bool wait_for_stop(int ms);  // true when stopping
    bool send_all(int fd, std::string_view data);
    void reap(bool all);

    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};  // a byte on wake_[1] tells every thread to stop
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> requests_{0};
    std::atomic<std::size_t> accepted_{0};
    std::atomic<std::size_t> body_bytes_{0};
    std::mutex routes_mutex_;
    std::map<std::string, loopback_route> routes_;
    std::vector<std::unique_ptr<connection>> connections_;  // touched by the serving thread only
    std::thread thread_;
};

/// A loopback port that is bound but not listening, held while this lives: connecting to it is
/// refused, and no other process can take it meanwhile.
class refused_port {
public:
    refused_port();
    ~refused_port();
    refused_port(const refused_port&) = delete;
    refused_port& operator=(const refused_port&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(std::string_view path) const;

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace grumkin
