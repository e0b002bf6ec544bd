/*
 * Checks the reading of whole numbers and of a program's command line. A helper sets up a parser
 * with a flag, a text value, a ranged number and optionally loose words, runs it on a list of
 * arguments, and returns both what the handlers stored and the parser's outcome. A table then
 * checks the error for each line, and separate runs check the stored values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace grumkin {
namespace {

TEST(whole_number_test, only_a_whole_decimal_number_in_range_is_read) {
    struct number_case {
        const char* text;
        bool ok;
        long long value;
    };
    // Both bounds are inclusive: with a range of -3 to 10, those two pass while -4 and 11 fail.
    // Trailing characters, even a space, refuse the whole text.
    const number_case cases[] = {
        {"7", true, 7},          {"-3", true, -3},       {"10", true, 10},       {"11", false, 0},
        {"-4", false, 0},        {"", false, 0},         {"-", false, 0},        {"3x", false, 0},
        {"3 ", false, 0},       {"0x10", false, 0},     {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        // 42 lies outside the range, so a refused text that still wrote to the output would show.
        long long out = 42;
        EXPECT_EQ(parse_whole_number(c.text, -3, 10, out), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(out, c.ok ? c.value : 42) << '"' << c.text << '"';
    }
    long long out = 1;
    EXPECT_FALSE(parse_whole_number(nullptr, 0, 10, out));
}

// A program with a flag, a text value, a number and, when asked, positional words.
struct parsed {
    bool quiet = false;
    std::string name;
    long long count = 0;
    std::vector<std::string> words;
    command_line::outcome outcome;
};

// The handlers write into `p` by reference while the parse runs, so the parser needs to live no
// longer than this call.
parsed run(std::vector<std::string> args, bool with_words) {
    parsed p;
    command_line flags;
    flags.flag("--quiet", [&p] { p.quiet = true; })
        .value("--name", "a name",
               [&p](const char* v) {
                   // Refusing the empty text gives the same error as a missing value, worded from
                   // the description above: "--name needs a name".
                   if (!*v) return false;
                   p.name = v;
                   return true;
               })
        .number("--count", 1, 9, "a count from 1 to 9", [&p](long long n) { p.count = n; });
    // Without this handler a loose word is reported as an unknown option.
    if (with_words)
        flags.words([&p](const char* w) {
            if (std::string(w) == "refused") return false;
            p.words.push_back(w);
            return true;
        });
    // The parser expects the program's name first, as main receives it. It goes in before the
    // pointers are taken, because inserting moves the strings they would point to.
    args.insert(args.begin(), "program");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    p.outcome = flags.parse(static_cast<int>(argv.size()), argv.data());
    return p;
}

TEST(command_line_test, flags_values_and_words_are_read_in_order_and_the_first_bad_one_is_named) {
    struct line_case {
        const char* what;
        std::vector<std::string> args;
        bool with_words;
        const char* error;  // "" when the line is read whole
        const char* unknown;
    };
    // `unknown` is filled only when an argument is claimed by nothing or refused as a word. A
    // known option with a bad value leaves it empty.
    const line_case cases[] = {
        {"nothing", {}, false, "", ""},
        {"all of them", {"--count", "3", "--quiet", "--name", "x"}, false, "", ""},
        {"a value may look like a flag", {"--name", "--quiet"}, false, "", ""},
        {"missing value", {"--quiet", "--name"}, false, "--name needs a name", ""},
        {"refused value", {"--name", ""}, false, "--name needs a name", ""},
        {"number out of range", {"--count", "10"}, false, "--count needs a count from 1 to 9", ""},
        {"number with trailing text", {"--count", "3x"}, false, "--count needs a count from 1 to 9", ""},
        {"unknown flag", {"--quiet", "--loud"}, false, "unknown option '--loud'", "--loud"},
        {"a word without a handler", {"word"}, false, "unknown option 'word'", "word"},
        {"words", {"a", "--quiet", "b"}, true, "", ""},
        {"a refused word", {"a", "refused"}, true, "unexpected argument 'refused'", "refused"},
        {"a flag-like word is never a word", {"-x"}, true, "unknown option '-x'", "-x"},
        {"after -- every word is a word", {"--", "--quiet", "-x"}, true, "", ""},
        {"-- without words is unknown", {"--"}, false, "unknown option '--'", "--"},
        {"the first error stops the reading", {"--count", "0", "--loud"}, false, "--count needs a count from 1 to 9", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const parsed p = run(c.args, c.with_words);
        EXPECT_EQ(p.outcome.error, c.error);
        EXPECT_EQ(p.outcome.unknown, c.unknown);
        EXPECT_EQ(p.outcome.ok(), std::string(c.error).empty());
    }
    const parsed all = run({"--count", "3", "--quiet", "--name", "x"}, false);
    EXPECT_TRUE(all.quiet);
    EXPECT_EQ(all.name, "x");
    EXPECT_EQ(all.count, 3);
    // The value takes the next argument whatever it looks like, so the flag's own handler must not
    // have run.
    const parsed dashed = run({"--name", "--quiet"}, false);
    EXPECT_FALSE(dashed.quiet);
    EXPECT_EQ(dashed.name, "--quiet");
    EXPECT_EQ(run({"a", "--quiet", "b"}, true).words, (std::vector<std::string>{"a", "b"}));
    // The "--" itself is not handed on as a word.
    EXPECT_EQ(run({"--", "--quiet", "-x"}, true).words, (std::vector<std::string>{"--quiet", "-x"}));
}

}  // namespace
}  // namespace grumkin
