/*
 * Runs the libcurl client against a loopback server and checks its results, its redirects, its
 * early stop and its failures. A helper sends one request, collects the body through the sink and
 * can make the sink refuse more after a given size. A result counts as failed when the transfer
 * breaks, not when the server answers with an error status. Later tests cover the process-wide
 * client, and the loading of the library, which waits for the first request and can be held back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/curl/curl_http_client.h"
#include "platform/engine.h"
#include "platform/headless/loopback_http_server.h"
#include "platform/log.h"

namespace grumkin {
namespace {

struct fetched {
    http_result result;
    std::string body;
};

// Fetches `url` and returns only when the request has ended. A `stop_after` of 0 reads the body to
// its end.
fetched get(http_client& client, const std::string& url, int max_redirects = 5, std::size_t stop_after = 0) {
    fetched f;
    http_request request;
    request.url = url;
    request.max_redirects = max_redirects;
    f.result = client.get(request, [&](std::string_view piece) {
        f.body.append(piece);
        // The piece is kept before the size is checked, so the body can pass the limit: pieces of
        // ten bytes with a limit of 25 would stop at 30.
        return stop_after == 0 || f.body.size() < stop_after;
    });
    return f;
}

TEST(curl_http_client_test, reports_the_final_status_and_body) {
    loopback_http_server server;
    curl_http_client client;
    server.answer("/page", 200, "the page");
    server.answer("/teapot", 418, "short and stout");
    server.redirect("/moved", 301, "/page");

    struct status_case {
        const char* path;
        int status;
        const char* body;
    };
    // The 418 and the 404 arrive as ordinary results with their bodies, and the redirect shows
    // only the status and body of the page it leads to.
    for (const status_case c : {status_case{"/page", 200, "the page"}, status_case{"/teapot", 418, "short and stout"},
                                status_case{"/moved", 200, "the page"}, status_case{"/unknown", 404, "not found\n"}}) {
        SCOPED_TRACE(c.path);
        const fetched f = get(client, server.url(c.path));
        EXPECT_FALSE(f.result.failed) << f.result.error;
        EXPECT_EQ(f.result.status, c.status);
        EXPECT_EQ(f.body, c.body);
        EXPECT_FALSE(f.result.stopped_early);
    }
}

TEST(curl_http_client_test, counts_redirects_against_the_limit) {
    loopback_http_server server;
    curl_http_client client;
    server.redirect("/r1", 302, "/r2");
    server.redirect("/r2", 302, "/r3");
    server.answer("/r3", 200, "end");
    // Reaching /r3 takes two redirects, so a limit of 2 is just enough, while 1 and 0 fail.
    EXPECT_FALSE(get(client, server.url("/r1"), 2).result.failed);
    const fetched over = get(client, server.url("/r1"), 1);
    EXPECT_TRUE(over.result.failed);
    EXPECT_FALSE(over.result.error.empty());
    // A redirect that is not followed must hand nothing to the sink.
    EXPECT_EQ(over.body, "");
    EXPECT_TRUE(get(client, server.url("/r1"), 0).result.failed);
}

TEST(curl_http_client_test, a_sink_that_has_enough_ends_the_transfer_without_failing) {
    loopback_http_server server;
    curl_http_client client;
    // This answer has no end of its own, so the request can return only because the sink refuses
    // more.
    server.endless("/stream", "0123456789");
    const fetched f = get(client, server.url("/stream"), 5, 25);
    EXPECT_FALSE(f.result.failed) << f.result.error;
    EXPECT_TRUE(f.result.stopped_early);
    EXPECT_EQ(f.result.status, 200);
    EXPECT_GE(f.body.size(), 25u);
}

TEST(curl_http_client_test, fails_on_a_broken_transfer_or_a_refused_address) {
    loopback_http_server server;
    curl_http_client client;
    // Promises more than it sends, then hangs up.
    server.answer("/cut", 200, "half", {{"Content-Length", "100"}});
    refused_port nobody;
    server.answer("/page", 200, "plain");
    std::string tls_to_plain = server.url("/page");
    // Index 4 is just after "http", which turns the scheme into "https" and keeps the port.
    tls_to_plain.insert(4, "s");  // a TLS handshake with a plain-HTTP server
    // In turn: a body cut short, a port that refuses, a scheme other than HTTP, an address with an
    // unclosed bracket, and the failed handshake.
    for (const std::string& url : {server.url("/cut"), nobody.url("/"), std::string("ftp://127.0.0.1/"),
                                   std::string("http://[::1"), tls_to_plain}) {
        SCOPED_TRACE(url);
        const fetched f = get(client, url);
        EXPECT_TRUE(f.result.failed);
        EXPECT_FALSE(f.result.error.empty());
    }
}

TEST(curl_http_client_test, the_process_client_fails_every_request_until_one_is_installed) {
    loopback_http_server server;
    server.answer("/page", 200, "the page");
    EXPECT_TRUE(get(http(), server.url("/page")).result.failed);
    {
        // Installs a working client for the length of this block; when it ends, requests fail
        // again.
        curl_http_scope scope;
        EXPECT_FALSE(get(http(), server.url("/page")).result.failed);
    }
    EXPECT_TRUE(get(http(), server.url("/page")).result.failed);
    // Only the request inside the scope arrived; the two refused ones never reached the server.
    EXPECT_EQ(server.requests(), 1u);
}

// The window holds the library's load until its first frame is up; the request then goes out. (Each test runs in
// a process of its own, so libcurl is not open yet here.)
TEST(curl_http_client_test, a_request_that_would_open_the_library_waits_while_its_load_is_held) {
    loopback_http_server server;
    server.answer("/page", 200, "the page");
    curl_http_client client;
    hold_curl_loading();
    http_request request;
    request.url = server.url("/page");
    // Returns while the load is still held, so this thread is free to release it below.
    const auto call = client.start(request, {});
    // A wait that runs out gives false and leaves the call going, so it can be waited on again
    // after the release.
    EXPECT_FALSE(call->wait(100)) << "held (for at most " << curl_loading_hold_ms << " ms)";
    EXPECT_EQ(server.requests(), 0u);
    release_curl_loading();
    ASSERT_TRUE(call->wait(10000));
    EXPECT_FALSE(call->result().failed) << call->result().error;
    EXPECT_EQ(call->result().status, 200);
    EXPECT_EQ(server.requests(), 1u);
}

// libcurl is opened at the first request, not linked: a machine without it (or with a file of that name that is
// something else) fails every request with the reason, and says it once in the log.
TEST(curl_http_client_test, without_its_library_every_request_fails_and_one_line_names_it) {
    struct library_case {
        const char* soname;
        const char* reason;
    };
    // The first name cannot be loaded at all. The second is a real library that loads but lacks
    // the needed function, so it has a reason of its own.
    for (const library_case c : {library_case{"libcurl-missing-for-the-test.so.4", "cannot load libcurl-missing-for-the-test.so.4: "},
                                 library_case{"libz.so.1", "libz.so.1 lacks curl_global_init"}}) {
        SCOPED_TRACE(c.soname);
        memory_log log;
        engine::get().set_log_sink(&log);
        loopback_http_server server;
        server.answer("/page", 200, "the page");
        curl_http_client client(c.soname);
        const fetched first = get(client, server.url("/page"));
        const fetched second = get(client, server.url("/page"));
        http_request request;
        request.url = server.url("/page");
        // The started call must fail with the same reason as the two blocking ones.
        const auto call = client.start(request, {});
        ASSERT_TRUE(call->wait(10000));
        for (const http_result* r : {&first.result, &second.result, &call->result()}) {
            EXPECT_TRUE(r->failed);
            // A status of 0 means that no answer came.
            EXPECT_EQ(r->status, 0);
            // Tests the beginning only, as the loader's own words may follow the reason.
            EXPECT_EQ(r->error.rfind(c.reason, 0), 0u) << r->error;
        }
        EXPECT_EQ(server.requests(), 0u);
        ASSERT_EQ(log.lines().size(), 1u) << "one line, however many requests fail";
        EXPECT_EQ(log.lines()[0], "http: " + first.result.error + "; every request fails, the game stays off line");
        // The log ends with this pass of the loop, so the engine must let go of it first.
        engine::get().set_log_sink(nullptr);
    }
    // The real library still serves the same process.
    loopback_http_server server;
    server.answer("/page", 200, "the page");
    curl_http_client client;
    EXPECT_FALSE(get(client, server.url("/page")).result.failed);
}

}  // namespace
}  // namespace grumkin
