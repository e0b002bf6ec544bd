/*
 * Checks which addresses is_http_url accepts and what open_web_address does with accepted and
 * refused ones. A recording opener in scope receives what is passed on, and the headless
 * platform's log receives the refusals. The return value tells the caller whether the address was
 * handed over, so the tests compare it together with the opener's list or the log.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_url_opener.h"
#include "platform/http.h"
#include "platform/url_opener.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;

TEST(url_opener_test, only_http_and_https_addresses_with_a_host_and_no_blank_or_control_character_pass) {
    struct url_case {
        const char* url;
        bool ok;
    };
    const url_case cases[] = {
        {"https://play.example.com/store/apps/details?id=x", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"-https://example.com", false},  // would read as an option
        {"https://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n--help", false},
        {"https://example.com/\x7f", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_http_url(c.url), c.ok) << c.url;
}

TEST(url_opener_test, open_web_address_hands_a_web_address_on_and_refuses_any_other_with_a_log_line) {
    headless_platform platform;
    // open_web_address is not given this object; its being alive is enough for the address to
    // reach it.
    recording_url_opener urls;
    EXPECT_TRUE(open_web_address("https://example.com/a"));
    EXPECT_FALSE(open_web_address("file:///etc/passwd"));
    EXPECT_FALSE(open_web_address("https://example.com/\x1b[2J"));
    EXPECT_EQ(urls.opened(), strings{"https://example.com/a"});
    // Three calls give two lines: the accepted address is not logged.
    ASSERT_EQ(platform.log().lines().size(), 2u);
    EXPECT_EQ(platform.log().lines()[0], "not opening a web address that is not http or https: file:///etc/passwd");
    // The escape byte 0x1b is logged as "?", while the printable "[2J" after it stays.
    EXPECT_EQ(platform.log().lines()[1], "not opening a web address that is not http or https: https://example.com/?[2J")
        << "control characters do not reach the log";
}

TEST(url_opener_test, without_an_opener_an_address_is_a_log_line) {
    headless_platform platform;
    // The address itself is acceptable, so the false and the log line come from there being no
    // opener.
    EXPECT_FALSE(open_web_address("https://example.com/"));
    EXPECT_EQ(platform.log().lines(), strings{"no way to open web addresses here: https://example.com/"});
}

}  // namespace
}  // namespace grumkin
