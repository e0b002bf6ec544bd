/*
 * Tests the network probe against a server on loopback. A fetch gives either the empty text, which
 * means failure, or exactly 80 characters, cut or filled up with NUL; passes() then looks for the
 * marker in that text. The tests cover statuses, character counting, redirects, refused schemes,
 * time-outs and broken or endless bodies. Most use a fixture that holds an HTTP client and a fresh
 * server, while the tests for a missing client or listener build only what they need. The waiting
 * form of the fetch is compared with the blocking one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "menus/online_probe.h"
#include "platform/curl/curl_http_client.h"
#include "platform/headless/loopback_http_server.h"

namespace grumkin {
namespace {

// The second argument counts characters, not bytes, and must not exceed 80, because the unsigned
// subtraction would wrap. For "success\n" and 8 it appends 72 NULs.
std::string padded(std::string text, std::size_t characters) {
    return text + std::string(online_probe::text_length - characters, '\0');
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The client is in place only while curl lives, and each test gets its own server, so request
// counts start at 0.
class online_probe_test : public ::testing::Test {
protected:
    curl_http_scope curl;
    loopback_http_server server;
};

struct fetch_case {
    const char* name;
    int status;
    std::string body;
    std::string expected;  // empty: the probe fails
};

TEST_F(online_probe_test, accepts_statuses_200_to_298_and_reads_80_characters_padded_with_nul) {
    const std::string hundred = repeat("0123456789", 10);
    // The rows at 199, 200, 298 and 299 pin both ends of the accepted range. The 204 row is a
    // success without a body: it expects 80 NULs, which is not the empty text of a failure. In the
    // multi-byte row, 70 letters of two bytes leave room for 10 more characters, "success an". In
    // the ill-formed row the stray byte and the cut sequence each become one character, so with
    // "ok" there are 4.
    const std::vector<fetch_case> cases = {
        {"199", 199, "success\n", ""},
        {"200", 200, "success\n", padded("success\n", 8)},
        {"204 no body", 204, "", padded("", 0)},
        {"298", 298, "success\n", padded("success\n", 8)},
        {"299", 299, "success\n", ""},
        {"404", 404, "success\n", ""},
        {"500", 500, "success\n", ""},
        {"body of 30 characters", 200, repeat("abc", 10), padded(repeat("abc", 10), 30)},
        {"body of exactly 80", 200, hundred.substr(0, 80), hundred.substr(0, 80)},
        {"longer body cut at 80", 200, hundred, hundred.substr(0, 80)},
        // Characters, not bytes, are counted: 70 two-byte letters leave room for the marker.
        {"multi-byte before the marker", 200, repeat("\xC3\xA9", 70) + "success and more",
         repeat("\xC3\xA9", 70) + "success an"},
        {"four-byte characters", 200, repeat("\xF0\x9F\x98\x80", 79) + "xy", repeat("\xF0\x9F\x98\x80", 79) + "x"},
        {"ill-formed bytes read as U+FFFD", 200, "\xFF" "ok\xE2\x82", padded("\xEF\xBF\xBD" "ok\xEF\xBF\xBD", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, so c has to stay a reference into the
        // vector; a copy would give a meaningless number.
        const std::string path = std::string("/case/") + std::to_string(&c - cases.data());
        server.answer(path, c.status, c.body);
        const std::string text = online_probe::fetch_text(server.url(path));
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(online_probe_test, a_marker_must_lie_wholly_within_the_first_80_characters) {
    // 75 letters leave room for 5 characters, so the seven of the marker are cut to "succe".
    server.answer("/late", 200, std::string(75, 'a') + "success");
    const std::string text = online_probe::fetch_text(server.url("/late"));
    ASSERT_EQ(text, std::string(75, 'a') + "succe");
    EXPECT_FALSE(online_probe::passes(text, "success"));
    // A marker that ends exactly at character 80 still counts.
    EXPECT_TRUE(online_probe::passes(text, "succe"));

    server.answer("/padded", 200, repeat("abc", 10));
    const std::string short_text = online_probe::fetch_text(server.url("/padded"));
    EXPECT_TRUE(online_probe::passes(short_text, "cabc"));
    // The length is given because a plain C string would stop at the first NUL.
    EXPECT_TRUE(online_probe::passes(short_text, std::string("c\0\0", 3)));  // the test runs over all 80
}

// An empty marker is found in any string, so the second row shows that an empty text is turned
// down before the search matters.
TEST(online_probe_passes_test, needs_a_text_and_the_exact_marker) {
    struct pass_case {
        const char* name;
        std::string text;
        const char* marker;
        bool expected;
    };
    const std::vector<pass_case> cases = {
        {"empty text", "", "success", false},
        {"empty text, empty marker", "", "", false},
        {"marker at start", padded("success\n", 8), "success", true},
        {"marker inside", padded("<p>success</p>", 14), "success", true},
        {"case differs", padded("Success\n", 8), "success", false},
        {"other page", padded("<html>portal</html>", 19), "success", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(online_probe::passes(c.text, c.marker), c.expected);
    }
}

TEST_F(online_probe_test, follows_redirects_only_to_http_and_only_a_few_times) {
    server.answer("/target", 200, "success\n");
    server.redirect("/moved", 302, "/target");
    server.redirect("/absolute", 301, server.url("/target"));
    server.redirect("/loop", 302, "/loop");
    server.redirect("/ping", 307, "/pong");
    server.redirect("/pong", 307, "/ping");
    // From /chain1 it takes seven redirects to reach the page, and by way of /chain-short only
    // five. The first must fail and the second pass, so the limit lies between them.
    for (int i = 1; i <= 7; ++i) server.redirect("/chain" + std::to_string(i), 302, "/chain" + std::to_string(i + 1));
    server.answer("/chain8", 200, "success\n");
    server.redirect("/chain-short", 302, "/chain4");  // four more redirects: within the limit
    server.redirect("/to-ftp", 302, "ftp://127.0.0.1:" + std::to_string(server.port()) + "/target");
    server.redirect("/to-file", 302, "file:///etc/hostname");
    server.redirect("/to-gopher", 302, "gopher://127.0.0.1:" + std::to_string(server.port()) + "/target");

    struct redirect_case {
        const char* path;
        bool passes;
    };
    const std::vector<redirect_case> cases = {
        {"/moved", true},   {"/absolute", true}, {"/chain-short", true}, {"/loop", false},   {"/ping", false},
        {"/chain1", false}, {"/to-ftp", false},  {"/to-file", false},    {"/to-gopher", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string text = online_probe::fetch_text(server.url(c.path));
        // A redirect that is refused or goes on too long gives the empty text, never the body of
        // the redirecting answer.
        EXPECT_EQ(text, c.passes ? padded("success\n", 8) : "");
    }
}

TEST_F(online_probe_test, refuses_addresses_that_are_not_http) {
    server.answer("/target", 200, "success\n");
    const std::string port = std::to_string(server.port());
    // Each element is a std::string, as the braced list needs one common type.
    for (const std::string& url : {"ftp://127.0.0.1:" + port + "/target", std::string("file:///etc/hostname"),
                                   "127.0.0.1:" + port + "/target", std::string(""), std::string("http//nothing")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(online_probe::fetch_text(url), "");
    }
    // The scheme is matched without regard to case. This is the only address that may reach the
    // server, hence the single request counted below.
    EXPECT_EQ(online_probe::fetch_text("HTTP://127.0.0.1:" + port + "/target"), padded("success\n", 8));
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(online_probe_test, gives_up_on_a_server_that_never_answers) {
    server.stall("/silent");
    // Waited for at most 20 s (the bound is 8 s), so a probe without its time-out fails here instead of hanging the run.
    online_probe::pending_fetch probe(server.url("/silent"));
    // An empty optional means no answer yet, while an optional holding "" means the probe gave up,
    // so the two checks below tell a hang from a time-out.
    const auto text = probe.wait(20000);
    ASSERT_TRUE(text) << "no answer within 20 s: the probe's time-out is missing";
    EXPECT_EQ(*text, "");
    // The request did arrive, so the empty text comes from the silence and not from a failed
    // connection.
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(online_probe_test, a_redirect_to_ftp_never_connects_there) {
    // Something listens where the redirect points, and counts every connection made to it.
    loopback_http_server elsewhere;
    server.redirect("/to-listener", 302, "ftp://127.0.0.1:" + std::to_string(elsewhere.port()) + "/success.txt");
    EXPECT_EQ(online_probe::fetch_text(server.url("/to-listener")), "");
    // Connections are counted, not requests, since an FTP client could connect without ever
    // sending an HTTP request.
    EXPECT_EQ(elsewhere.connections(), 0u);
    EXPECT_EQ(server.requests(), 1u);
}

TEST_F(online_probe_test, an_answer_cut_off_after_the_marker_gives_the_empty_text) {
    // The connection ends after "success" though 100 bytes were announced: a broken transfer, not a page.
    loopback_route cut;
    cut.status = 200;
    cut.body = "success";
    // Only 7 of the 100 announced bytes arrive, fewer than the 80 characters that would let the
    // probe stop early with a good text.
    cut.headers = {{"Content-Length", "100"}};
    server.route("/cut", cut);
    EXPECT_EQ(online_probe::fetch_text(server.url("/cut")), "");
}

TEST_F(online_probe_test, a_fetch_that_waits_gives_the_same_text_as_the_blocking_one) {
    server.answer("/ok", 200, "success\n");
    server.answer_after("/slow", 300, 200, "success\n");
    // /missing has no route, so the two forms are compared on a failure as well as on a quick and
    // a late answer.
    for (const char* path : {"/ok", "/slow", "/missing"}) {
        SCOPED_TRACE(path);
        online_probe::pending_fetch probe(server.url(path));
        const auto text = probe.wait(10000);
        ASSERT_TRUE(text);
        // The blocking call sends a second request of its own; only the texts are compared.
        EXPECT_EQ(*text, online_probe::fetch_text(server.url(path)));
        EXPECT_EQ(probe.answer(), text) << "the answer stays once taken";
    }
    // Refused before any request: answered at once, with nothing on its way.
    online_probe::pending_fetch refused("ftp://127.0.0.1/");
    // Read without waiting first: the optional already holds the empty text, which is different
    // from holding nothing.
    EXPECT_EQ(refused.answer(), std::optional<std::string>(""));
    EXPECT_TRUE(online_probe::wait_for_fetches(0)) << "nothing on its way";
}

TEST_F(online_probe_test, a_fetch_let_go_before_its_answer_ends_unseen) {
    server.answer_after("/slow", 200, 200, "success\n");
    { online_probe::pending_fetch forgotten(server.url("/slow")); }
    // The server answers only after 200 ms, so a wait of 0 succeeds because the dropped fetch no
    // longer counts, not because it finished.
    EXPECT_TRUE(online_probe::wait_for_fetches(0));
}

TEST_F(online_probe_test, reads_a_trickled_body_to_80_characters) {
    const std::string hundred = repeat("0123456789", 10);
    // The body comes in pieces of three bytes: 26 of them make 78, and the 27th goes past 80, so
    // the cut falls inside a piece.
    server.trickle("/slow", hundred, 3, 5);
    EXPECT_EQ(online_probe::fetch_text(server.url("/slow")), hundred.substr(0, 80));

    // Pieces of one byte split every multi-byte character between reads.
    const std::string letters = repeat("\xD8\xA8", 40) + "tail";
    server.trickle("/split", letters, 1, 1);
    // 40 letters and the 4 of "tail" make 44 characters, which leaves 36 NULs. A decoder that
    // treated each read on its own would turn the split letters into replacement characters.
    EXPECT_EQ(online_probe::fetch_text(server.url("/split")), repeat("\xD8\xA8", 40) + "tail" + std::string(36, '\0'));

    server.trickle("/short", "success\n", 2, 5);
    EXPECT_EQ(online_probe::fetch_text(server.url("/short")), padded("success\n", 8));
}

TEST_F(online_probe_test, stops_downloading_once_it_has_80_characters) {
    // A body without end: only a probe that stops reading can come back with a text.
    server.endless("/endless", "success ");
    const std::string text = online_probe::fetch_text(server.url("/endless"));
    // Ten times eight characters make 80. Ending the transfer early is a success here, unlike a
    // connection that breaks before 80 characters have come.
    EXPECT_EQ(text, repeat("success ", 10));
}

TEST(online_probe_offline_test, nothing_listening_gives_the_empty_text) {
    curl_http_scope curl;
    refused_port nobody;
    EXPECT_EQ(online_probe::fetch_text(nobody.url("/success.txt")), "");
}

// Built without the fixture, which would put a client in place. The page is there to be had, so
// the count of 0 shows that no request was tried.
TEST(online_probe_offline_test, no_http_client_gives_the_empty_text) {
    loopback_http_server server;
    server.answer("/ok", 200, "success\n");
    EXPECT_EQ(online_probe::fetch_text(server.url("/ok")), "");
    EXPECT_EQ(server.requests(), 0u);
}

// Reads the settings shared by the whole process, so a test that changes the probe's address has
// to restore it, as the menu fixture does.
TEST(online_probe_config_test, defaults_to_a_connectivity_check_page_and_its_marker) {
    EXPECT_EQ(probe_config().url.rfind("http://", 0), 0u);
    EXPECT_FALSE(probe_config().marker.empty());
    EXPECT_GT(probe_bounds().connect_timeout_ms, 0);
    // The overall time includes connecting, so a smaller value would make the connection's own
    // bound pointless.
    EXPECT_GE(probe_bounds().timeout_ms, probe_bounds().connect_timeout_ms);
    EXPECT_GT(probe_bounds().max_redirects, 0);
}

}  // namespace
}  // namespace grumkin
