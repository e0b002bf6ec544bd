// The on-line probe's rules over the browser's fetch (run under Node against a loopback server
// that tests/web/loopback_routes.js starts).
#include <emscripten.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/online_probe.h"
#include "platform/web/fetch_http_client.h"

namespace grumkin {
namespace {

EM_JS(int, loopback_port, (), { return Module.loopbackPort; });

std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(loopback_port()) + path; }

std::string padded(const std::string& text) { return text + std::string(online_probe::text_length - text.size(), '\0'); }

class fetch_probe_test : public ::testing::Test {
protected:
    void SetUp() override {
        set_http_client(&client);
        saved = probe_bounds();
        probe_bounds().timeout_ms = 400;
    }
    void TearDown() override {
        set_http_client(nullptr);
        probe_bounds() = saved;
    }
    fetch_http_client client;
    probe_limits saved{};
};

TEST_F(fetch_probe_test, keeps_the_status_range_and_the_80_characters) {
    const std::string digits = std::string("0123456789").append("0123456789").append("0123456789").append(
        "0123456789").append("0123456789").append("0123456789").append("0123456789").append("0123456789");
    struct probe_case {
        const char* path;
        std::string expected;  // empty: the probe fails
    };
    const std::vector<probe_case> cases = {
        {"/status/200", padded("success\n")},
        {"/status/298", padded("success\n")},
        {"/status/299", ""},
        {"/status/404", ""},
        {"/status/500", ""},
        {"/short", padded("abcabcabcabcabcabcabcabcabcabc")},
        {"/long", digits},
        {"/trickle", digits},
        {"/moved", padded("abcabcabcabcabcabcabcabcabcabc")},
        {"/late", std::string(75, 'a') + "succe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(online_probe::fetch_text(url(c.path)), c.expected);
    }
    EXPECT_FALSE(online_probe::passes(online_probe::fetch_text(url("/late")), "success"));
}

TEST_F(fetch_probe_test, fails_within_its_bound_on_a_silent_or_broken_server) {
    for (const char* path : {"/stall", "/broken"}) {
        SCOPED_TRACE(path);
        // Without the bound the silent server would hold this call, and the frame, for good.
        EXPECT_EQ(online_probe::fetch_text(url(path)), "");
    }
    EXPECT_EQ(online_probe::fetch_text("ftp://127.0.0.1/"), "");
    EXPECT_EQ(online_probe::fetch_text("http://127.0.0.1:1/"), "");
}

TEST_F(fetch_probe_test, a_probe_on_its_way_holds_no_frame) {
    // The page answers after 300 ms; meanwhile each iteration stands for a frame, whose end hands the
    // page's event loop a turn (here by a short sleep, which a frame of the game does not need).
    online_probe::pending_fetch probe(url("/slow"));
    EXPECT_FALSE(probe.answer()) << "the fetch returned before its answer";
    int frames = 0;
    std::optional<std::string> text;
    while (!(text = probe.answer()) && frames < 5000) {
        emscripten_sleep(1);
        ++frames;
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, padded("success\n"));
    EXPECT_GT(frames, 10) << "frames went on while the page answered";
}

TEST_F(fetch_probe_test, reads_no_more_of_an_endless_page_than_it_needs) {
    http_request request;
    request.url = url("/endless");
    request.timeout_ms = 3000;
    std::size_t got = 0;
    const http_result r = client.get(request, [&](std::string_view piece) {
        got += piece.size();
        return got < 80;
    });
    EXPECT_FALSE(r.failed) << r.error;
    EXPECT_TRUE(r.stopped_early);
    EXPECT_EQ(r.status, 200);
    EXPECT_GE(got, 80u);
}

}  // namespace
}  // namespace grumkin
