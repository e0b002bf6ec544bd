#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_window.h"

// Last: Xlib's macros (None, Bool, ...) would clash with the names of the headers above.
#include <SDL.h>
#include <SDL_syswm.h>

namespace grumkin {
namespace {

/// A program of this test's own (an X server, a window manager), stopped by its id at the end, and
/// by the system should the test die first.
class child {
public:
    child() = default;
    child(const child&) = delete;
    child& operator=(const child&) = delete;
    ~child() { stop(); }
    /// `out_fd`, when given, becomes the program's descriptor 3.
    bool start(std::vector<std::string> args, int out_fd = -1) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            if (out_fd >= 0) dup2(out_fd, 3);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        return true;
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

bool on_path(const char* program) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin";
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t end = path.find(':', at);
        const std::string dir = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return false;
}

/// An X server of the test's own (Xvfb, 1920x1080), on a display number it picks itself.
class x_server {
public:
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const bool started = server_.start({"Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, fds[1]);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (started && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    const std::string& display() const { return display_; }

private:
    child server_;
    std::string display_;
};

/// The window's real place and size, as the X server has it (not SDL's idea of it).
struct x_geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

x_geometry real_geometry(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* d = info.info.x11.display;
    XSync(d, False);
    XWindowAttributes a{};
    XGetWindowAttributes(d, info.info.x11.window, &a);
    Window child_of_root = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(d, info.info.x11.window, DefaultRootWindow(d), 0, 0, &x, &y, &child_of_root);
    return {x, y, a.width, a.height};
}

/// Whether a window manager has announced itself, as the window managers' standard (EWMH) has it: the
/// root window names a window that names itself.
bool manager_announced(Display* d) {
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    const auto named = [&](Window w) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        Window found = 0;
        if (XGetWindowProperty(d, w, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
            type == XA_WINDOW && items == 1 && data)
            found = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
        return found;
    };
    const Window w = named(DefaultRootWindow(d));
    return w != 0 && named(w) == w;
}

/// Whether the manager maps a window asked for: a manager that has announced itself may still be
/// starting, and a window asked for then stays unmapped (SDL would wait for it for ever). A window
/// of the test's own is asked for until one is mapped, for at most five seconds.
bool manager_maps_windows(Display* d) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
        XSelectInput(d, w, StructureNotifyMask);
        XMapWindow(d, w);
        XFlush(d);
        bool mapped = false;
        for (int i = 0; i < 25 && !mapped; ++i) {
            XEvent e;
            mapped = XCheckTypedWindowEvent(d, w, MapNotify, &e);
            if (!mapped) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        XDestroyWindow(d, w);
        XSync(d, False);
        if (mapped) return true;
    }
    return false;
}

SDL_Window* the_window() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

/// Runs the window's events until the X server has the window at `want` size and SDL agrees,
/// for at most three seconds (a window manager answers in its own time).
bool settles_at(sdl_window& w, int want_w, int want_h) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < until) {
        while (w.next_event(0)) {
        }
        const x_geometry g = real_geometry(the_window());
        const vec2 out = w.output_size();
        if (g.w == want_w && g.h == want_h && static_cast<int>(out.x) == want_w && static_cast<int>(out.y) == want_h) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void press_f11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_F11;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
}

class x11_fullscreen : public ::testing::TestWithParam<bool> {};

TEST_P(x11_fullscreen, the_window_and_its_picture_cover_the_screen_and_come_back_to_their_size) {
    const bool with_manager = GetParam();
    if (!on_path("Xvfb")) GTEST_SKIP() << "no Xvfb (Debian's xvfb) to try a real X server";
    if (with_manager && !on_path("openbox")) GTEST_SKIP() << "no openbox to try a window manager";
    x_server server;
    ASSERT_TRUE(server.start());
    setenv("DISPLAY", server.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    child manager;
    if (with_manager) {
        ASSERT_TRUE(manager.start({"openbox", "--sm-disable"}));
        // The manager announces itself on the root window once it manages the screen; a window
        // mapped before that would wait for it.
        Display* d = XOpenDisplay(server.display().c_str());
        ASSERT_TRUE(d);
        bool up = false;
        for (int i = 0; i < 250 && !up; ++i) {
            up = manager_announced(d);
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        up = up && manager_maps_windows(d);
        XCloseDisplay(d);
        ASSERT_TRUE(up) << "openbox came up";
    }

    std::string error;
    window_options o;
    o.software = true;
    auto w = sdl_window::open(o, error);
    ASSERT_TRUE(w) << error;
    ASSERT_TRUE(settles_at(*w, 1280, 720));
    const x_geometry before = real_geometry(the_window());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        press_f11();
        EXPECT_TRUE(settles_at(*w, 1920, 1080)) << "fullscreen: the window covers the screen, and is drawn at its size";
        EXPECT_EQ(real_geometry(the_window()).x, 0);
        EXPECT_EQ(real_geometry(the_window()).y, 0);
        press_f11();
        EXPECT_TRUE(settles_at(*w, 1280, 720)) << "back: the window and its picture at their own size";
        const x_geometry after = real_geometry(the_window());
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
    }
    w.reset();
}

INSTANTIATE_TEST_SUITE_P(alone_and_managed, x11_fullscreen, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "under_openbox" : "without_a_window_manager"; });

}  // namespace
}  // namespace grumkin
