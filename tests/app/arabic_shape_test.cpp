/*
 * Runs the Arabic shaping tool as a separate program and checks its output, error text and exit
 * status: 0 for good input, 1 for ill-formed lines, 2 for a bad argument. The tests exist only
 * when the build defines GRUMKIN_ARABIC_SHAPE, which also gives the program to run.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fribidi/fribidi_shaper.h"
#include "tests/support/run_binary.h"

#ifdef GRUMKIN_ARABIC_SHAPE

namespace grumkin {
namespace {

using testing::run_result;

// The tool as a translator runs it: input on stdin, shaped text on stdout.
run_result run_tool(const std::string& args, const std::string& input) {
    return testing::run_binary(
        args, testing::run_options().with_program(GRUMKIN_ARABIC_SHAPE).with_input(input).with_separate_err());
}

TEST(arabic_shape_tool, writes_one_shaped_line_per_line_read) {
    // The expected text comes from the shaper called in-process, so this checks the tool's flags
    // and line handling, not the shaping itself.
    fribidi_shaper shaper;
    const std::string input = "سلام عليكم\n\nرقم 12 (اثنا عشر)\nلَا\n";
    // The first pair is spelled out because it gives the list its element type.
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
    // An abbreviation of --hindu-digits is not accepted, even after a valid flag.
    const run_result r = run_tool("--tashkeel --hindu", "ب\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("arabic-shape: unknown argument '--hindu'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: arabic-shape"), std::string::npos);
}

TEST(arabic_shape_tool, ill_formed_lines_are_reported_and_still_written) {
    const run_result r = run_tool("", "ب\n\xFF" "د\nب\n");
    EXPECT_EQ(r.status, 1);
    // The replacement character comes after the letter although the bad byte was read before it,
    // as the line is written in visual order.
    EXPECT_EQ(r.out, "\uFE8F\n\uFEA9\uFFFD\n\uFE8F\n");
    EXPECT_EQ(r.err, "arabic-shape: line 2 is not valid UTF-8; bad bytes written as U+FFFD\n");
}

}  // namespace
}  // namespace grumkin

#endif
