/*
 * Finds out which GL renderer the X display uses, in a child process, and keeps the answer in a
 * small file. `start` spawns the program with its stdout on a pipe; `poll` collects the output
 * until the pipe closes, then reaps the child and accepts the output only if it is one line from a
 * clean exit; `wait` repeats `poll` up to a deadline. The child's side is
 * `read_gl_renderer_string`. The remembered file is tied to one display and goes stale by its
 * modification time. In the browser build no lookup is started.
 */
#include "platform/sdl/gl_renderer_lookup.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace grumkin {

#ifdef __EMSCRIPTEN__
std::optional<std::string> read_gl_renderer_string() { return std::nullopt; }
std::unique_ptr<gl_renderer_lookup> gl_renderer_lookup::start(const std::string&) { return nullptr; }
gl_renderer_lookup::~gl_renderer_lookup() = default;
bool gl_renderer_lookup::poll() { return true; }
bool gl_renderer_lookup::wait(int) { return true; }
#else

namespace {

// The few Xlib and GLX entry points needed, looked up at run time: the game itself links neither.
using open_display_fn = void* (*)(const char*);
using close_display_fn = int (*)(void*);
using default_screen_fn = int (*)(void*);
using proc_address_fn = void* (*)(const unsigned char*);
using query_extensions_fn = const char* (*)(void*, int);
using client_string_fn = const char* (*)(void*, int);
using query_renderer_string_fn = const char* (*)(void*, int, int, int);

constexpr int glx_vendor = 1;                         // GLX_VENDOR
constexpr int glx_renderer_device_id_mesa = 0x8184;  // GLX_RENDERER_DEVICE_ID_MESA

double monotonic_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

std::optional<std::string> read_gl_renderer_string() {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !gl) return std::nullopt;
    const auto open_display = reinterpret_cast<open_display_fn>(dlsym(x11, "XOpenDisplay"));
    const auto close_display = reinterpret_cast<close_display_fn>(dlsym(x11, "XCloseDisplay"));
    const auto default_screen = reinterpret_cast<default_screen_fn>(dlsym(x11, "XDefaultScreen"));
    const auto proc_address = reinterpret_cast<proc_address_fn>(dlsym(gl, "glXGetProcAddressARB"));
    const auto query_extensions = reinterpret_cast<query_extensions_fn>(dlsym(gl, "glXQueryExtensionsString"));
    const auto client_string = reinterpret_cast<client_string_fn>(dlsym(gl, "glXGetClientString"));
    if (!open_display || !close_display || !default_screen || !proc_address || !query_extensions || !client_string)
        return std::nullopt;
    void* display = open_display(nullptr);
    if (!display) return std::nullopt;
    const int screen = default_screen(display);
    std::optional<std::string> found;
    const char* extensions = query_extensions(display, screen);  // loads the screen's GL driver
    if (extensions && std::string_view(extensions).find("GLX_MESA_query_renderer") != std::string_view::npos) {
        const auto query = reinterpret_cast<query_renderer_string_fn>(
            proc_address(reinterpret_cast<const unsigned char*>("glXQueryRendererStringMESA")));
        // A missing entry point or a null answer leaves `found` empty, and the vendor is tried
        // instead.
        if (const char* s = query ? query(display, screen, 0, glx_renderer_device_id_mesa) : nullptr) found = s;
    }
    if (!found && extensions) {
        // Not Mesa, so none of its software rasterizers: the vendor names the driver.
        if (const char* vendor = client_string(display, glx_vendor)) found = vendor;
    }
    // `found` holds its own copy, so the strings' memory may go with the display.
    close_display(display);
    return found;
}

std::unique_ptr<gl_renderer_lookup> gl_renderer_lookup::start(const std::string& program) {
    int fds[2];
    // Close-on-exec keeps both ends out of the child; the copy that dup2 makes on its stdout lacks
    // the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The GL driver's own warnings are not the game's.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string flag = "--gl-renderer";
    char* argv[] = {const_cast<char*>(program.c_str()), flag.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end: while it is open, `poll` would never read end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return nullptr;
    }
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::unique_ptr<gl_renderer_lookup> l(new gl_renderer_lookup());
    l->child_ = pid;
    l->pipe_ = fds[0];
    return l;
}

gl_renderer_lookup::~gl_renderer_lookup() {
    if (pipe_ >= 0) close(pipe_);
    // After reaping, `child_` is -1, and kill(-1) would signal every process it may, hence the
    // test. The waitpid leaves no zombie.
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
}

bool gl_renderer_lookup::poll() {
    if (done_) return true;
    char buffer[512];
    while (pipe_ >= 0) {
        const ssize_t n = read(pipe_, buffer, sizeof buffer);
        if (n > 0) {
            // Output past the cap is read and dropped, so a talkative child never blocks on a full
            // pipe. The size is tested before appending: 4095 bytes held plus 512 read gives at
            // most 4607.
            if (out_.size() < 4096) out_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            close(pipe_);
            pipe_ = -1;
        }
        break;  // EAGAIN: nothing more yet
    }
    if (pipe_ >= 0) return false;
    int status = 0;
    // End of output is not yet the end of the child; until it can be reaped the answer stays open.
    const pid_t r = waitpid(child_, &status, WNOHANG);
    if (r == 0) return false;
    // Forgotten at once: the system may give the reaped pid to another process, which the
    // destructor would kill.
    child_ = -1;
    done_ = true;
    while (!out_.empty() && (out_.back() == '\n' || out_.back() == '\r')) out_.pop_back();
    // A failed waitpid, a non-zero exit, a signal, an empty answer or several lines all finish the
    // lookup with no result.
    if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out_.empty() && out_.find('\n') == std::string::npos)
        result_ = out_;
    return true;
}

bool gl_renderer_lookup::wait(int timeout_ms) {
    const double deadline = monotonic_ms() + timeout_ms;
    while (!poll()) {
        const double left = deadline - monotonic_ms();
        if (left <= 0) return false;
        if (pipe_ >= 0) {
            // The 1 added to the timeout rounds up: with 0.4 ms left the cast gives 0, and the
            // loop would spin without sleeping.
            pollfd p{pipe_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left) + 1);
        } else {
            timespec pause{0, 500000};  // the pipe closed; the child is ending
            nanosleep(&pause, nullptr);
        }
    }
    return true;
}

#endif

namespace {
constexpr const char* format_line = "grumkin gl renderer 1";
#ifndef __EMSCRIPTEN__
constexpr long fresh_seconds = 24 * 60 * 60;
#endif
}  // namespace

std::optional<remembered_gl_renderer> read_remembered_gl_renderer(const std::string& path, const std::string& display) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::string format, kept_display, renderer;
    if (!std::getline(in, format) || format != format_line || !std::getline(in, kept_display) || kept_display != display)
        return std::nullopt;
    std::getline(in, renderer);  // empty: the display had no GL renderer
    remembered_gl_renderer r{renderer, false};
#ifndef __EMSCRIPTEN__
    struct stat st{};
    if (stat(path.c_str(), &st) == 0) {
        const time_t now = time(nullptr);
        // A modification time in the future counts as stale. An age of 86399 seconds is fresh,
        // 86400 is not; a stale renderer is still returned.
        r.fresh = now >= st.st_mtime && now - st.st_mtime < fresh_seconds;
    }
#endif
    return r;
}

bool remember_gl_renderer(const std::string& path, const std::string& display, const std::string& renderer) {
    // A newline inside either would shift the lines that the reader takes by position.
    if (display.find('\n') != std::string::npos || renderer.find('\n') != std::string::npos) return false;
    const std::string aside = path + ".new";
    {
        // This scope closes the file before the rename; the flush brings a write error to light
        // while the old file still stands.
        std::ofstream out(aside, std::ios::trunc);
        out << format_line << '\n' << display << '\n' << renderer << '\n';
        out.flush();
        if (!out) return false;
    }
    return std::rename(aside.c_str(), path.c_str()) == 0;
}

}  // namespace grumkin
