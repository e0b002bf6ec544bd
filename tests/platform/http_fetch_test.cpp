/*
 * Runs http_fetch through the curl client against a loopback server and checks how a fetch can
 * end: refused before a request, complete, cut short by its sink, timed out or lost in redirects.
 * A fetch takes an address and a sink; the sink fills a shared record on the client's thread, and
 * the test reads that record once wait() has handed back a result. The bounds on time and
 * redirects belong to the process, so the fixture saves them and puts them back after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"
#include "platform/http_fetch.h"

namespace grumkin {
namespace {

/// What the sink of a fetch was given, written on the client's thread.
struct body_seen {
    std::mutex m;
    std::string body;
    std::size_t stop_after = std::string::npos;  // bytes after which the sink asks to stop
};

http_body_sink sink_into(const std::shared_ptr<body_seen>& seen) {
    // The lambda holds its own shared_ptr, so the record lives as long as the sink does.
    return [seen](std::string_view piece) {
        std::lock_guard<std::mutex> lock(seen->m);
        seen->body.append(piece);
        // Strictly less, so reaching the limit ends the transfer: with stop_after at 20, a body of
        // 19 bytes asks for more and one of 20 does not.
        return seen->body.size() < seen->stop_after;
    };
}

class http_fetch_test : public ::testing::Test {
protected:
    curl_http_scope curl;
    loopback_http_server server;
    probe_limits saved = probe_bounds();
    void TearDown() override { probe_bounds() = saved; }
};

TEST_F(http_fetch_test, an_address_that_is_not_http_is_refused_at_once_without_a_request) {
    for (const char* url : {"ftp://127.0.0.1/", "file:///etc/passwd", "http://", "http://host with blank/"}) {
        SCOPED_TRACE(url);
        http_fetch f(url, [](std::string_view) { return true; });
        const http_result* r = f.result();
        ASSERT_TRUE(r) << "answered before any frame";
        EXPECT_TRUE(r->failed);
        EXPECT_FALSE(r->error.empty());
    }
    EXPECT_EQ(server.requests(), 0u);
    EXPECT_TRUE(wait_for_fetches(0)) << "nothing on its way";
}

TEST_F(http_fetch_test, gives_the_body_to_the_sink_and_ends_the_transfer_when_it_has_enough) {
    server.answer("/page", 200, "a short page");
    auto seen = std::make_shared<body_seen>();
    http_fetch whole(server.url("/page"), sink_into(seen));
    const http_result* r = whole.wait(10000);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->failed) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_FALSE(r->stopped_early);
    EXPECT_EQ(seen->body, "a short page");

    server.endless("/endless", "more ");
    auto enough = std::make_shared<body_seen>();
    enough->stop_after = 20;
    http_fetch cut(server.url("/endless"), sink_into(enough));
    r = cut.wait(10000);
    ASSERT_TRUE(r) << "an endless page ends once the sink has enough";
    EXPECT_TRUE(r->stopped_early);
    EXPECT_GE(enough->body.size(), 20u);
}

TEST_F(http_fetch_test, keeps_to_the_process_bounds_and_every_fetch_is_waited_for) {
    probe_bounds().timeout_ms = 300;
    server.stall("/silent");
    server.redirect("/loop", 302, "/loop");
    http_fetch silent(server.url("/silent"), [](std::string_view) { return true; });
    http_fetch looping(server.url("/loop"), [](std::string_view) { return true; });
    // A null result means the fetch is still under way, so the pointer is checked before failed is
    // read.
    EXPECT_FALSE(silent.result()) << "on its way, not waited for";
    ASSERT_TRUE(wait_for_fetches(10000)) << "the time-out of the bounds ends the silent one";
    ASSERT_TRUE(silent.result());
    EXPECT_TRUE(silent.result()->failed);
    ASSERT_TRUE(looping.result());
    EXPECT_TRUE(looping.result()->failed) << "a redirect loop runs out of the bounds' redirects";
}

}  // namespace
}  // namespace grumkin
