/*
 * Checks how a web address is handed to an external opener program. A small script stands in for
 * the opener and writes down its arguments, which the test waits for and compares; a second test
 * names a program that does not exist. Creating the opener object is what makes open_web_address
 * use it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/xdg_url_opener.h"
#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin {
namespace {

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Waits (a bounded while) for the spawned program to write its file.
bool wait_for(const std::string& path) {
    for (int i = 0; i < 500; ++i) {
        // The file must also have content, as one that merely exists may not be written yet.
        if (std::filesystem::exists(path) && !read(path).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(xdg_url_opener_test, the_address_reaches_the_opener_as_its_one_argument_and_no_shell_reads_it) {
    headless_platform platform;
    testing::temp_dir dir;
    const std::string out = dir.path() + "/args";
    const std::string opener = dir.path() + "/fake-opener";
    {
        std::ofstream script(opener);
        // Writes the argument count and the first argument to a temporary name, then renames it,
        // so the waiting test cannot read half a line.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out << ".tmp' && mv '" << out << ".tmp' '" << out
               << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // A shell would run the touch and the id in this address and leave a file named pwned.
    const std::string url = "https://example.com/;touch${IFS}" + dir.path() + "/pwned;$(id)";
    {
        xdg_url_opener o(opener);
        EXPECT_TRUE(open_web_address(url));
        ASSERT_TRUE(wait_for(out));
    }
    // The leading 1 is the argument count: the address arrived whole, with its special characters
    // unchanged.
    EXPECT_EQ(read(out), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/pwned"));
    EXPECT_TRUE(platform.log().lines().empty());
}

TEST(xdg_url_opener_test, a_missing_opener_is_a_log_line_not_a_crash) {
    headless_platform platform;
    xdg_url_opener o("grumkin-no-such-opener");
    EXPECT_FALSE(open_web_address("https://example.com/"));
    ASSERT_EQ(platform.log().lines().size(), 1u);
    EXPECT_EQ(platform.log().lines()[0].rfind("cannot open the web address: grumkin-no-such-opener did not start", 0), 0u)
        << platform.log().lines()[0];
}

}  // namespace
}  // namespace grumkin
