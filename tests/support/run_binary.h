#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/loopback_http_server.h"
#include "tests/platform/store_temp_dir.h"

extern char** environ;

namespace grumkin::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized_build = true;
#else
inline constexpr bool sanitized_build = false;
#endif
#else
inline constexpr bool sanitized_build = false;
#endif

/// How many whole games a test of `n` games of the binary plays: under the sanitizers every game runs
/// about ten times slower, and that pass looks for memory faults rather than at the numbers, so it
/// plays a tenth of them.
inline constexpr int games_to_play(int n) { return sanitized_build ? n / 10 : n; }

/// How a program ended and what it wrote.
struct run_result {
    int status;       // its exit status; -1 when it did not exit by itself or could not be started
    std::string out;  // standard output, with standard error in it unless kept apart
    std::string err;  // standard error when kept apart
};

/// How to start a program; the defaults run the game binary with standard error mixed into its output.
struct run_options {
    std::string program = GRUMKIN_BINARY;
    std::vector<std::string> env;  // "NAME=value" settings over the test's own environment
    std::string input;             // what the program reads on standard input
    bool separate_err = false;     // standard error into `err`, not into `out`
    std::string out_file;          // where the output goes; by default a file of the run's own, read back at the end

    run_options& with_program(std::string p) { return program = std::move(p), *this; }
    run_options& with_env(std::vector<std::string> e) { return env = std::move(e), *this; }
    run_options& with_input(std::string i) { return input = std::move(i), *this; }
    run_options& with_separate_err() { return separate_err = true, *this; }
    run_options& with_out_file(std::string f) { return out_file = std::move(f), *this; }
};

namespace detail {

inline std::vector<std::string> environment_with(const std::vector<std::string>& settings) {
    const auto name_of = [](const std::string& s) { return s.substr(0, s.find('=')); };
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& s : settings) replaced = replaced || name_of(*e) == name_of(s);
        if (!replaced) all.push_back(*e);
    }
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
}

inline std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace detail

/// Starts the program with `args` handed over as they are (no shell), its output in `opts.out_file` (which
/// must be given here).
/// Returns its pid, or -1; the caller waits for it or kills it.
inline pid_t spawn_binary(const std::vector<std::string>& args, const run_options& opts,
                          const std::string& err_file = "", const std::string& in_file = "") {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!in_file.empty()) posix_spawn_file_actions_addopen(&files, 0, in_file.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, opts.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err_file.empty())
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    else
        posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> all = {opts.program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = detail::pointers(all);
    std::vector<std::string> env = detail::environment_with(opts.env);
    std::vector<char*> envp = detail::pointers(env);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, opts.program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

/// Runs the program with `args` handed over as they are (no shell) until it ends.
inline run_result run_binary(const std::vector<std::string>& args, run_options opts = {}) {
    const temp_dir files;
    const bool own_out = opts.out_file.empty();
    if (own_out) opts.out_file = files / "out";
    const std::string err_file = opts.separate_err ? files / "err" : "";
    const std::string in_file = files / "in";
    write_file(in_file, opts.input);
    const pid_t pid = spawn_binary(args, opts, err_file, in_file);
    int raw = 0;
    if (pid <= 0 || waitpid(pid, &raw, 0) != pid) return {-1, opts.separate_err ? "" : "spawn failed", "spawn failed"};
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(opts.out_file),
            opts.separate_err ? read_file(err_file) : ""};
}

/// The same with `command_line` read by the shell as typed at a prompt: quotes, $(...) and all.
inline run_result run_binary(const std::string& command_line, run_options opts = {}) {
    std::string program = "/bin/sh";
    std::swap(program, opts.program);
    return run_binary(std::vector<std::string>{"-c", "exec \"$0\" " + command_line, program}, opts);
}

/// Waits until `started` holds for what the program `pid` has written to `out_file` (or `give_up` has passed),
/// lets `delay` pass, then kills the program with SIGKILL and reaps it.
inline ::testing::AssertionResult kill_once_started(pid_t pid, const std::string& out_file,
                                                     const std::function<bool(const std::string&)>& started,
                                                     std::chrono::milliseconds delay, std::chrono::seconds give_up) {
    const auto until = std::chrono::steady_clock::now() + give_up;
    while (!started(read_file(out_file)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return ::testing::AssertionFailure() << "the program was not reaped";
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return ::testing::AssertionFailure() << "the program ended before the kill:\n" << read_file(out_file);
    return ::testing::AssertionSuccess();
}

/// The last line of `out`, line feeds at its end left out.
inline std::string last_line(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return out.substr(from, end - from + 1);
}

/// A page on loopback that passes the probe, and the flags that point the game at it.
struct probe_page {
    loopback_http_server server;
    probe_page() { server.answer("/ok", 200, "all-good here"); }
    std::string flags() const { return " --probe-url " + server.url("/ok") + " --probe-marker all-good"; }
};

}  // namespace grumkin::testing
