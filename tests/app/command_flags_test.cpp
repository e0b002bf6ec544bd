/*
 * Feeds the game binary wrong command lines and checks that it refuses them before doing anything:
 * status 2, with the reason on the error stream. Bad values and bad combinations are tested
 * against the complete message, unknown words against the start of theirs, as the usage follows.
 * Arguments are passed as a list, so an empty string or a blank inside one arrives unchanged.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace grumkin {
namespace {

using testing::run_result;

// Every bad flag of the game ends the run before it starts: status 2, one line naming the flag and
// what it needs, nothing on standard output.
TEST(command_flags, a_bad_flag_or_value_is_a_clear_error_with_status_2) {
    struct flag_case {
        std::vector<std::string> args;
        const char* message;
    };
    // Most rows sit just outside a rule: 0 where counting starts at 1, 401 where insets end at
    // 400, three or five insets where four are needed, and "48,,0,0", which has four fields but an
    // empty one. "3x" shows that a number followed by other characters is not cut down to 3. The
    // last rows hold flags that are known but used without the mode they need, or together with
    // one they exclude.
    const std::vector<flag_case> cases = {
        {{"--simulate"}, "grumkin: --simulate needs a number of games from 1 to 100000000\n"},
        {{"--simulate", "0"}, "grumkin: --simulate needs a number of games from 1 to 100000000\n"},
        {{"--simulate", "3x"}, "grumkin: --simulate needs a number of games from 1 to 100000000\n"},
        {{"--simulate", "1", "--seed", "-1"}, "grumkin: --seed needs a non-negative whole number\n"},
        {{"--simulate", "1", "--kill-every", "0"}, "grumkin: --kill-every needs a number of frames from 1 to 100000000\n"},
        {{"--data-dir", ""}, "grumkin: --data-dir needs a directory\n"},
        {{"--ads", "some"}, "grumkin: --ads needs none or house\n"},
        {{"--ads-rewarded-unit", "a b"}, "grumkin: --ads-rewarded-unit needs 1 to 128 printable characters without blanks\n"},
        {{"--store-url", "http://"}, "grumkin: --store-url needs an http or https address\n"},
        {{"--store-url", "javascript:alert(1)"}, "grumkin: --store-url needs an http or https address\n"},
        {{"--games", "0"}, "grumkin: --games needs a number of games from 1 to 1000000\n"},
        {{"--quit-after-frames", "-3"}, "grumkin: --quit-after-frames needs a positive whole number\n"},
        {{"--screenshots", ""}, "grumkin: --screenshots needs a directory\n"},
        {{"--size", "100x100"}, "grumkin: --size needs WIDTHxHEIGHT in points, at least 320x240\n"},
        {{"--size", "800"}, "grumkin: --size needs WIDTHxHEIGHT in points, at least 320x240\n"},
        {{"--safe-insets", "48,0,0"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--safe-insets", "48,0,0,0,0"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--safe-insets", "-1,0,0,0"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--safe-insets", "48,,0,0"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--safe-insets", "401,0,0,0"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--safe-insets", "a,b,c,d"}, "grumkin: --safe-insets needs L,T,R,B: four whole numbers of points from 0 to 400\n"},
        {{"--verbose"}, "grumkin: --verbose, --kill-every, --touch-anything and --hint-bot go with --simulate\n"},
        {{"--keys"}, "grumkin: --keys goes with --autoplay\n"},
        {{"--games", "2"}, "grumkin: --games, --screenshots and --seed (outside --simulate) go with --autoplay\n"},
        {{"--autoplay", "--start"}, "grumkin: --start and --autoplay go apart: the bot starts its own games\n"},
    };
    for (const auto& c : cases) {
        // The trace names the first and last argument, so the seed row reads "--simulate -1"; a
        // lone flag is not printed twice.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : ""));
        const run_result r = testing::run_binary(c.args, testing::run_options().with_separate_err());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Compared whole, line feed included, so any extra output, such as the usage text, fails
        // the row.
        EXPECT_EQ(r.err, c.message);
    }
}

TEST(command_flags, an_unknown_word_is_named_and_followed_by_the_usage) {
    // A long option, a short one and a bare word all have to end in the same message.
    for (const char* word : {"--bogus", "-x", "stray"}) {
        SCOPED_TRACE(word);
        // The vector is spelled out so that the word goes over as a separate argument, not as a
        // command string.
        const run_result r = testing::run_binary(std::vector<std::string>{word}, testing::run_options().with_separate_err());
        EXPECT_EQ(r.status, 2);
        // Matching only at position 0 fixes the error line and the start of the usage right after
        // it, and leaves the rest of the usage free to change.
        EXPECT_EQ(r.err.rfind(std::string("grumkin: unknown option '") + word + "'\nusage: grumkin ", 0), 0u) << r.err;
    }
    // Arguments are read in order: with --help first, the unknown word after it is never reached,
    // so this succeeds where --bogus alone fails.
    const run_result help = testing::run_binary(std::vector<std::string>{"--help", "--bogus"}, testing::run_options().with_separate_err());
    EXPECT_EQ(help.status, 0) << "--help answers at once";
    EXPECT_EQ(help.out.rfind("usage: grumkin ", 0), 0u);
}

}  // namespace
}  // namespace grumkin
