#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fribidi/fribidi_shaper.h"

#ifdef GRUMKIN_ARABIC_SHAPE

namespace grumkin {
namespace {

struct run_result {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The tool as a translator runs it: input on stdin, shaped text on stdout.
run_result run_tool(const std::string& args, const std::string& input) {
    // Tests run in parallel processes: the files are this process's own.
    const std::string base = ::testing::TempDir() + "arabic_shape_" + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string("'") + GRUMKIN_ARABIC_SHAPE + "' " + args + " < '" + in + "' > '" + out +
                                "' 2> '" + err + "'";
    const int raw = std::system(command.c_str());
    run_result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
    for (const auto& f : {in, out, err}) std::remove(f.c_str());
    return r;
}

TEST(arabic_shape_tool, writes_one_shaped_line_per_line_read) {
    fribidi_shaper shaper;
    const std::string input = "سلام عليكم\n\nرقم 12 (اثنا عشر)\nلَا\n";
    for (const auto& [args, options] : {std::pair<std::string, shape_options>{"", {}},
                                        {"--tashkeel", {true, false}},
                                        {"--hindu-digits --tashkeel", {true, true}}}) {
        const run_result r = run_tool(args, input);
        EXPECT_EQ(r.status, 0) << args << r.err;
        EXPECT_EQ(r.out, shaper.shape(input, options)) << args;
        EXPECT_EQ(r.err, "") << args;
    }
}

TEST(arabic_shape_tool, keeps_a_missing_last_line_feed_missing) {
    EXPECT_EQ(run_tool("", "ب\nب").out, "\uFE8F\n\uFE8F");
    EXPECT_EQ(run_tool("", "").out, "");
}

TEST(arabic_shape_tool, an_unknown_argument_is_an_error_with_status_2) {
    const run_result r = run_tool("--tashkeel --hindu", "ب\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("arabic-shape: unknown argument '--hindu'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: arabic-shape"), std::string::npos);
}

TEST(arabic_shape_tool, ill_formed_lines_are_reported_and_still_written) {
    const run_result r = run_tool("", "ب\n\xFF" "د\nب\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\uFE8F\n\uFEA9\uFFFD\n\uFE8F\n");
    EXPECT_EQ(r.err, "arabic-shape: line 2 is not valid UTF-8; bad bytes written as U+FFFD\n");
}

}  // namespace
}  // namespace grumkin

#endif
