/*
 * Runs the game's --check-online command against a local HTTP server and checks the one line it
 * prints and its exit status: 0 online, 1 offline, 2 for a bad flag. The server's pages stand for
 * what a probe may meet: the marker, another page, a refused status, redirects and silence. The
 * output separates a page that lacks the marker from no usable text at all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "menus/online_probe.h"
#include "platform/headless/loopback_http_server.h"
#include "tests/support/run_binary.h"

namespace grumkin {
namespace {

using testing::run_result;

// The game as support staff run it; arguments go straight to exec, as typed, no shell.
run_result run_game(const std::vector<std::string>& args) {
    return testing::run_binary(args, testing::run_options().with_separate_err());
}

TEST(check_online_command, prints_what_the_probe_sees_with_the_matching_exit_status) {
    loopback_http_server server;
    server.answer("/ok", 200, "hello online world\n");
    server.answer("/other", 200, "<html>a portal's login page</html>");
    // The marker takes characters 79 to 84, so the first 80 characters hold only its "on".
    server.answer("/late", 200, std::string(78, '.') + "online");
    // The body does hold the marker, so only the status can make this one offline.
    server.answer("/gone", 404, "online");
    server.redirect("/moved", 302, "/ok");
    // Following this redirect would leave HTTP for a local file; the probe has to end with no text
    // instead.
    server.redirect("/away", 302, "file:///etc/hostname");
    // A default probe_config carries the build's own marker, which serves the case that passes no
    // --probe-marker.
    server.answer("/default-marker", 200, probe_config().marker + "\n");
    refused_port nobody;

    struct command_case {
        const char* name;
        std::vector<std::string> args;
        const char* out;
        int status;
    };
    const std::vector<command_case> cases = {
        {"marker found", {"--check-online", "--probe-url", server.url("/ok"), "--probe-marker", "online"}, "online\n", 0},
        {"flags in any order", {"--probe-marker", "online", "--probe-url", server.url("/ok"), "--check-online"}, "online\n", 0},
        {"redirect followed", {"--check-online", "--probe-url", server.url("/moved"), "--probe-marker", "online"}, "online\n", 0},
        {"the build's marker", {"--check-online", "--probe-url", server.url("/default-marker")}, "online\n", 0},
        {"other page", {"--check-online", "--probe-url", server.url("/other"), "--probe-marker", "online"},
         "offline (marker missing)\n", 1},
        {"marker past 80 characters", {"--check-online", "--probe-url", server.url("/late"), "--probe-marker", "online"},
         "offline (marker missing)\n", 1},
        {"refused status", {"--check-online", "--probe-url", server.url("/gone"), "--probe-marker", "online"},
         "offline (no text)\n", 1},
        {"redirect to a file", {"--check-online", "--probe-url", server.url("/away"), "--probe-marker", "online"},
         "offline (no text)\n", 1},
        {"nothing listening", {"--check-online", "--probe-url", nobody.url("/ok"), "--probe-marker", "online"},
         "offline (no text)\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_game(c.args);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status);
        // Being offline is an answer, not an error, so the error stream stays empty in the offline
        // cases too.
        EXPECT_EQ(r.err, "");
    }
}

TEST(check_online_command, comes_back_from_a_server_that_never_answers) {
    loopback_http_server server;
    server.stall("/silent");
    // Waited for at most 20 s (the bound is 8 s), so a probe without its time-out fails here instead of hanging the run.
    const testing::temp_dir files;
    testing::run_options opts;
    opts.out_file = files / "out";
    // Spawned rather than run to its end, so that the test keeps control and can give up on a
    // process that hangs.
    const pid_t pid = testing::spawn_binary({"--check-online", "--probe-url", server.url("/silent"), "--probe-marker", "x"}, opts);
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int raw = 0;
    pid_t ended = 0;
    // With WNOHANG, waitpid returns 0 while the process still runs, its pid once it has ended and
    // -1 on failure; only 0 keeps the loop going, and only until the deadline.
    while ((ended = waitpid(pid, &raw, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended != pid) {
        // The process is killed and then waited for, so neither a running game nor a zombie
        // outlives the failed test.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        FAIL() << "no answer within 20 s: the probe's time-out is missing";
    }
    EXPECT_EQ(testing::read_file(opts.out_file), "offline (no text)\n");
    // The exit status is meaningful only after a normal exit; a death by signal becomes -1 and
    // cannot match the expected 1.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    // Exactly one request: the probe does not try again after its time-out.
    EXPECT_EQ(server.requests(), 1u);
}

TEST(check_online_command, a_bad_probe_flag_is_a_clear_error_with_status_2) {
    struct flag_case {
        std::vector<std::string> args;
        const char* message;
    };
    // Covers a missing value, an empty one, other schemes, the flags in reverse order, two modes
    // that exclude each other, and a misspelt flag that must not pass for the one it begins with.
    const std::vector<flag_case> cases = {
        {{"--check-online", "--probe-url"}, "--probe-url needs an http or https address"},
        {{"--check-online", "--probe-url", ""}, "--probe-url needs an http or https address"},
        {{"--check-online", "--probe-url", "ftp://127.0.0.1/x"}, "--probe-url needs an http or https address"},
        {{"--check-online", "--probe-url", "file:///etc/hostname"}, "--probe-url needs an http or https address"},
        {{"--check-online", "--probe-marker"}, "--probe-marker needs a non-empty text"},
        {{"--probe-marker", "", "--check-online"}, "--probe-marker needs a non-empty text"},
        {{"--check-online", "--simulate", "1"}, "--check-online and --simulate go apart"},
        {{"--check-online", "--probe-urls", "http://127.0.0.1/"}, "unknown option '--probe-urls'"},
    };
    for (const auto& c : cases) {
        // Every case has at least one argument, so taking the last is valid; it may be an empty
        // string.
        SCOPED_TRACE(c.args.back());
        const run_result r = run_game(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Searched for rather than compared whole, because an unknown option's message is followed
        // by the usage text.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace grumkin
