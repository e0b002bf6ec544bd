#include "platform/headless/loopback_http_server.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace grumkin {

// `done` is the last thing a connection's thread sets, so joining a finished one hardly waits.
struct loopback_http_server::connection {
    std::thread thread;
    std::atomic<bool> done{false};
};

namespace {

// Compared before each read of up to 2048 bytes, so a head may reach 16384 + 2048 = 18432 bytes
// before the connection is dropped without an answer.
constexpr std::size_t max_request_bytes = 16 * 1024;

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// 0 can stand for failure because a bound TCP socket has a nonzero port.
std::uint16_t bound_port(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

/// A loopback socket bound to a port the system picks; -1 on failure.
int bind_ephemeral(std::uint16_t& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in a = loopback_address(0);
    // Binding to port 0 lets the system choose, so the real number has to be read back before
    // anyone can be told it.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || (port = bound_port(fd)) == 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// HTTP header names ignore case. The casts matter because `tolower` is undefined for negative
// `char` values.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A null `content_length` leaves the header out; the body then lasts until the connection closes,
// which `Connection: close` announces.
std::string status_head(int status, const std::vector<std::pair<std::string, std::string>>& headers,
                        const std::string* content_length) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    bool has_length = false;
    for (const auto& [name, value] : headers) {
        head += name + ": " + value + "\r\n";
        has_length = has_length || equal_ignoring_case(name, "content-length");
    }
    // A route's own Content-Length wins, so a test can promise more than the body holds.
    if (content_length && !has_length) head += "Content-Length: " + *content_length + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

/// The path of a request line's target, without its query; empty when the line is not a request.
std::string request_path(std::string_view head, std::string& method) {
    const std::size_t line_end = head.find("\r\n");
    const std::string_view line = head.substr(0, line_end);
    const std::size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos) return {};
    const std::size_t sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return {};
    method = std::string(line.substr(0, sp1));
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // An absolute-form target (as sent to a proxy) keeps only its path.
    if (const std::size_t scheme = target.find("://"); scheme != std::string_view::npos) {
        const std::size_t slash = target.find('/', scheme + 3);
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    target = target.substr(0, target.find_first_of("?#"));
    return std::string(target);
}

}  // namespace

loopback_http_server::loopback_http_server() {
    if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("loopback_http_server: no pipe");
    listen_fd_ = bind_ephemeral(port_);
    if (listen_fd_ < 0 || listen(listen_fd_, 64) != 0) {
        // A constructor that throws gets no destructor call, so what was opened is closed here.
        if (listen_fd_ >= 0) close(listen_fd_);
        close(wake_[0]);
        close(wake_[1]);
        throw std::runtime_error("loopback_http_server: cannot listen on 127.0.0.1");
    }
    // Started last, because `serve` uses the pipe and the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

loopback_http_server::~loopback_http_server() { stop(); }

// Replaces a route of the same path. A request that has already copied the old one finishes with
// it.
void loopback_http_server::route(const std::string& path, loopback_route r) {
    std::lock_guard<std::mutex> lock(routes_mutex_);
    routes_[path] = std::move(r);
}

void loopback_http_server::answer(const std::string& path, int status, std::string body,
                                  std::vector<std::pair<std::string, std::string>> headers) {
    loopback_route r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    route(path, std::move(r));
}

void loopback_http_server::redirect(const std::string& path, int status, std::string location) {
    answer(path, status, "", {{"Location", std::move(location)}});
}

void loopback_http_server::answer_after(const std::string& path, int delay_ms, int status, std::string body) {
    loopback_route r;
    r.status = status;
    r.body = std::move(body);
    r.delay_ms = delay_ms;
    route(path, std::move(r));
}

void loopback_http_server::stall(const std::string& path) {
    loopback_route r;
    r.how = loopback_route::style::stall;
    route(path, std::move(r));
}

void loopback_http_server::trickle(const std::string& path, std::string body, std::size_t piece_bytes, int pause_ms) {
    loopback_route r;
    r.how = loopback_route::style::trickle;
    r.body = std::move(body);
    // A piece of 0 bytes would keep the sending loop in `handle` from ever advancing.
    r.piece_bytes = piece_bytes == 0 ? 1 : piece_bytes;
    r.pause_ms = pause_ms;
    route(path, std::move(r));
}

void loopback_http_server::endless(const std::string& path, std::string text) {
    loopback_route r;
    r.how = loopback_route::style::endless;
    // An empty text would never fill a piece in `handle`, whose loop appends it until the piece is
    // large enough. With `abc` and 64 bytes, 22 copies make a piece of 66.
    r.body = text.empty() ? std::string("x") : std::move(text);
    r.piece_bytes = 64;
    r.pause_ms = 1;
    route(path, std::move(r));
}

std::string loopback_http_server::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void loopback_http_server::stop() {
    // Makes a second call, such as the destructor's after an explicit stop, do nothing.
    if (!thread_.joinable()) return;
    stopping_ = true;
    const char byte = 1;
    // The pipe stays readable from here on, so every thread's poll sees it.
    while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    // `serve` joins the connection threads before it returns, so after this nothing polls the
    // descriptors and they can be closed. Closing them earlier could leave a thread polling a
    // number the system has given to something else.
    thread_.join();
    close(listen_fd_);
    close(wake_[0]);
    close(wake_[1]);
    listen_fd_ = wake_[0] = wake_[1] = -1;
}

// Sleeps up to `ms` and returns true when the server is stopping, in which case the caller gives
// up its answer. The byte in the pipe is never read, so it wakes later waits too.
bool loopback_http_server::wait_for_stop(int ms) {
    if (stopping_) return true;
    pollfd p{wake_[0], POLLIN, 0};
    return poll(&p, 1, ms) > 0 || stopping_;
}

// With `all` it also waits for threads still at work, so it is called that way only once the
// accept loop has ended; on a stop, the wake byte makes them finish.
void loopback_http_server::reap(bool all) {
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (all || (*it)->done) {
            (*it)->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void loopback_http_server::serve() {
    while (!stopping_) {
        pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the listening socket, so a stop wins over a connection that is waiting.
        if (p[1].revents) break;
        if (!(p[0].revents & POLLIN)) continue;
        const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepted_;
        // Finished threads are joined at each new connection, so they do not pile up until the
        // stop.
        reap(false);
        auto c = std::make_unique<connection>();
        // The object is held by pointer, so its address stays good when `connections_` changes,
        // and it is erased only after its thread is joined.
        connection* raw = c.get();
        c->thread = std::thread([this, fd, raw] {
            handle(fd);
            close(fd);
            raw->done = true;
        });
        connections_.push_back(std::move(c));
    }
    reap(true);
}

// Sends everything or returns false when the client is gone, a call fails or the server stops.
// True means the system took the bytes, not that the client has read them.
bool loopback_http_server::send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        pollfd p[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (p[1].revents || (p[0].revents & (POLLERR | POLLHUP))) return false;
        // `MSG_NOSIGNAL` turns a write to a closed connection into an error instead of a signal
        // that would end the process. `MSG_DONTWAIT` keeps the waiting in `poll`, where a stop is
        // noticed.
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        // A send may take only part of the data; the rest goes in the next round.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Serves one request per connection and leaves closing `fd` to the thread that called it. Only the
// head is needed, as the accepted methods are GET and HEAD.
void loopback_http_server::handle(int fd) {
    std::string head;
    char buffer[2048];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > max_request_bytes) return;
        pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents) return;
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // The client closed before its head was complete: no answer, and not counted in
        // `requests_`.
        if (n == 0) return;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return;
        }
        head.append(buffer, static_cast<std::size_t>(n));
    }
    ++requests_;

    std::string method;
    const std::string path = request_path(head, method);
    loopback_route r;
    bool known = false;
    {
        // The route is copied so the lock is not held through delays and slow sends, which would
        // block `route` and other connections.
        std::lock_guard<std::mutex> lock(routes_mutex_);
        if (const auto it = routes_.find(path); it != routes_.end()) {
            r = it->second;
            known = true;
        }
    }
    if (!known) {
        r = loopback_route{};
        r.status = 404;
        r.body = "not found\n";
    }
    // These checks come after the lookup and override it: a POST to an unknown path gets 405, not
    // 404.
    if (path.empty() || path[0] != '/') {
        r = loopback_route{};
        r.status = 400;
    } else if (method != "GET" && method != "HEAD") {
        r = loopback_route{};
        r.status = 405;
        r.headers = {{"Allow", "GET, HEAD"}};
    }
    const bool with_body = method != "HEAD";
    if (r.delay_ms > 0 && wait_for_stop(r.delay_ms)) return;

    switch (r.how) {
        case loopback_route::style::stall:
            // Hold the connection without a word until the client hangs up or the server stops.
            for (;;) {
                pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
                if (poll(p, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                if (p[1].revents) return;
                // Reading also discards whatever else the client sends, so that its hang-up, seen
                // as 0 bytes, can be reached behind it.
                if (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0) return;
                if (p[0].revents & (POLLERR | POLLHUP)) return;
            }
        case loopback_route::style::answer: {
            // HEAD gets the length a GET would have, without the body.
            const std::string length = std::to_string(r.body.size());
            std::string out = status_head(r.status, r.headers, &length);
            if (with_body) out += r.body;
            if (send_all(fd, out) && with_body) body_bytes_ += r.body.size();
            break;
        }
        case loopback_route::style::trickle: {
            const std::string length = std::to_string(r.body.size());
            if (!send_all(fd, status_head(r.status, r.headers, &length)) || !with_body) break;
            for (std::size_t at = 0; at < r.body.size(); at += r.piece_bytes) {
                // The pause falls between pieces, not before the first: 10 bytes in pieces of 4 go
                // out as 4, 4 and 2 with two pauses.
                if (at > 0 && wait_for_stop(r.pause_ms)) return;
                const std::string_view piece = std::string_view(r.body).substr(at, r.piece_bytes);
                if (!send_all(fd, piece)) return;
                body_bytes_ += piece.size();
            }
            break;
        }
        case loopback_route::style::endless: {
            // No length: the body ends only when the connection does.
            if (!send_all(fd, status_head(r.status, r.headers, nullptr)) || !with_body) break;
            std::string piece;
            while (piece.size() < r.piece_bytes) piece += r.body;
            for (;;) {
                if (!send_all(fd, piece)) return;
                body_bytes_ += piece.size();
                if (wait_for_stop(r.pause_ms)) return;
            }
        }
    }
    // Tells the client that nothing more will come. Paths that returned early skip this, and their
    // connection is just closed.
    shutdown(fd, SHUT_WR);
}

// The port is bound but never listened on, so connecting to it is refused, and holding the socket
// keeps the system from picking that port for someone else.
refused_port::refused_port() {
    fd_ = bind_ephemeral(port_);
    if (fd_ < 0) throw std::runtime_error("refused_port: cannot bind 127.0.0.1");
}

refused_port::~refused_port() { close(fd_); }

std::string refused_port::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace grumkin
