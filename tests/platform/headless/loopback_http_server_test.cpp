/*
 * Tests the loopback HTTP server from both ends: raw sockets show the exact status lines, headers
 * and bodies, and the curl client loads it with sequential and parallel requests. The helpers open
 * a connection and read until the server closes it, which is how the end of an answer is
 * recognised. Further tests change a route while serving, stop the server under open connections
 * and check that ports differ.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"

namespace grumkin {
namespace {

// Returns a connected socket that the caller must close, or -1 if the connection failed. In that
// case the socket is already closed here.
int connect_to(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends `request` as it stands and reads until the server closes.
std::string exchange(std::uint16_t port, const std::string& request) {
    const int fd = connect_to(port);
    if (fd < 0) return "no connection";
    // MSG_NOSIGNAL makes a closed peer an error result; a plain send could raise SIGPIPE and end
    // the whole test program.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    // recv gives 0 once the server has closed and a negative value on error, and either ends the
    // loop. A server that kept the connection open would leave this waiting.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return answer;
}

// With a start position of 0, rfind looks at the very beginning and nowhere else, so it does not
// search the rest of a long answer.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(loopback_http_server_test, answers_raw_requests_by_path) {
    loopback_http_server server;
    server.answer("/page", 200, "body", {{"X-Test", "yes"}});
    // Ends with the blank line that closes a request head, so the cases need to add nothing after
    // it.
    const std::string host = "Host: 127.0.0.1\r\n\r\n";
    struct raw_case {
        const char* name;
        std::string request;
        std::string status_line;
        std::string body_end;
    };
    const std::vector<raw_case> cases = {
        {"get", "GET /page HTTP/1.1\r\n" + host, "HTTP/1.1 200 OK\r\n", "\r\n\r\nbody"},
        {"query ignored", "GET /page?x=1 HTTP/1.1\r\n" + host, "HTTP/1.1 200 OK\r\n", "\r\n\r\nbody"},
        {"absolute form", "GET http://127.0.0.1/page HTTP/1.1\r\n" + host, "HTTP/1.1 200 OK\r\n", "\r\n\r\nbody"},
        {"head has no body", "HEAD /page HTTP/1.1\r\n" + host, "HTTP/1.1 200 OK\r\n", "Connection: close\r\n\r\n"},
        {"unknown path", "GET /nothing HTTP/1.1\r\n" + host, "HTTP/1.1 404 Not Found\r\n", "\r\n\r\nnot found\n"},
        {"post refused", "POST /page HTTP/1.1\r\n" + host, "HTTP/1.1 405 Method Not Allowed\r\n", "\r\n\r\n"},
        {"not a request", "hello\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = exchange(server.port(), c.request);
        EXPECT_TRUE(starts_with(answer, c.status_line)) << answer;
        // The smaller of the two lengths keeps the start from wrapping below zero. "no connection"
        // has 13 characters and the ending for an unknown path 14, so 13 are compared and the case
        // fails with a readable message.
        EXPECT_EQ(answer.substr(answer.size() - std::min(answer.size(), c.body_end.size())), c.body_end) << answer;
    }
    EXPECT_NE(exchange(server.port(), "GET /page HTTP/1.1\r\n" + host).find("X-Test: yes\r\n"), std::string::npos);
}

TEST(loopback_http_server_test, serves_many_requests_in_a_row_and_side_by_side) {
    loopback_http_server server;
    server.answer("/a", 200, "alpha");
    server.trickle("/slow", "trickled body", 2, 1);
    curl_http_client client;
    // Gives the body, or the error text in its place, so that a failed request shows its reason in
    // the comparison. It keeps no state between calls and can run on several threads.
    const auto body_of = [&](const std::string& path) {
        std::string body;
        http_request r;
        r.url = server.url(path);
        const http_result res = client.get(r, [&](std::string_view p) {
            body.append(p);
            return true;
        });
        return res.failed ? "failed: " + res.error : body;
    };
    for (int i = 0; i < 200; ++i) ASSERT_EQ(body_of("/a"), "alpha") << "request " << i;

    // Sized before the threads start: each thread writes its own element, so no lock is needed,
    // and the vector must not grow meanwhile.
    std::vector<std::string> bodies(8);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        clients.emplace_back([&, i] { bodies[i] = body_of(i % 2 ? "/a" : "/slow"); });
    // The bodies may be read only after the joins, which make the threads' writes visible here.
    for (auto& t : clients) t.join();
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i], i % 2 ? "alpha" : "trickled body");
    // 200 requests in a row and 8 in parallel, with none lost or counted twice.
    EXPECT_EQ(server.requests(), 208u);
}

TEST(loopback_http_server_test, a_route_can_change_while_serving) {
    loopback_http_server server;
    server.answer("/p", 200, "first");
    EXPECT_NE(exchange(server.port(), "GET /p HTTP/1.1\r\n\r\n").find("first"), std::string::npos);
    // Answering the same path again replaces both status and body for the requests that follow.
    server.answer("/p", 500, "second");
    const std::string answer = exchange(server.port(), "GET /p HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(starts_with(answer, "HTTP/1.1 500 ")) << answer;
    EXPECT_NE(answer.find("second"), std::string::npos);
}

TEST(loopback_http_server_test, stops_cleanly_with_connections_held_open) {
    auto server = std::make_unique<loopback_http_server>();
    // Requests for this path are taken but left without an answer, which gives stop an open
    // connection to end.
    server->stall("/silent");
    const int held = connect_to(server->port());
    ASSERT_GE(held, 0);
    const std::string request = "GET /silent HTTP/1.1\r\n\r\n";
    send(held, request.data(), request.size(), MSG_NOSIGNAL);
    const int idle = connect_to(server->port());  // never sends its request
    ASSERT_GE(idle, 0);
    while (server->requests() == 0) std::this_thread::yield();

    server->stop();
    server->stop();  // a second stop does nothing
    char byte;
    // 0 means an orderly close with no data sent before it.
    EXPECT_EQ(recv(held, &byte, 1, 0), 0);  // the stalled answer ends without a word
    // This connection may end with a close or with a reset, so a negative result is accepted as
    // well.
    EXPECT_LE(recv(idle, &byte, 1, 0), 0);
    close(held);
    close(idle);
    // Destroying a server that has already been stopped must work too.
    server.reset();
}

TEST(loopback_http_server_test, servers_side_by_side_get_their_own_ports) {
    loopback_http_server one, two;
    refused_port none;
    EXPECT_NE(one.port(), two.port());
    EXPECT_NE(one.port(), none.port());
    EXPECT_EQ(one.url("/x"), "http://127.0.0.1:" + std::to_string(one.port()) + "/x");
    // Connecting to this port is refused, and connect_to reports that as -1.
    EXPECT_EQ(connect_to(none.port()), -1);
}

}  // namespace
}  // namespace grumkin
