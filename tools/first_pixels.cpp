// Measures, from outside, how long a program takes from its exec to the first drawn pixels of its
// window: an X client that starts the program, waits for its top-level window to be mapped and
// polls a grid of the window's pixels until one is not black (an X window starts black).
//
//   first-pixels [--timeout-ms N] [--keep] -- COMMAND [ARG ...]
//
// Prints "first pixels N.N ms (window WxH, mapped at M.M ms)" and, unless --keep, ends the
// program with SIGTERM. Exit status 0 on a measurement, 1 on a time-out, 2 on bad use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

int on_x_error(Display*, XErrorEvent*) { return 0; }  // a window gone between two requests

bool any_pixel_drawn(Display* d, Window w, int width, int height) {
    for (int gy = 1; gy <= 5; ++gy)
        for (int gx = 1; gx <= 5; ++gx) {
            XImage* img = XGetImage(d, w, gx * width / 6, gy * height / 6, 1, 1, AllPlanes, ZPixmap);
            if (!img) return false;
            const unsigned long p = XGetPixel(img, 0, 0);
            XDestroyImage(img);
            if ((p & 0xffffff) != 0) return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    double timeout_ms = 10000;
    bool keep = false;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string a = argv[first];
        if (a == "--") {
            ++first;
            break;
        }
        if (a == "--keep") keep = true;
        else if (a == "--timeout-ms" && first + 1 < argc) timeout_ms = std::atof(argv[++first]);
        else {
            std::fprintf(stderr, "usage: first-pixels [--timeout-ms N] [--keep] -- COMMAND [ARG ...]\n");
            return 2;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "first-pixels: no command given\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "first-pixels: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(on_x_error);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double t0 = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }
    Window target = 0;
    int width = 0, height = 0;
    double mapped_at = 0;
    int status = 1;
    while (now_ms() - t0 < timeout_ms) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            // A program may map a window and replace it (SDL does so for an OpenGL renderer).
            if ((e.type == UnmapNotify && e.xunmap.window == target) || (e.type == DestroyNotify && e.xdestroywindow.window == target))
                target = 0;
            if (e.type == MapNotify && !target && !e.xmap.override_redirect) {
                XWindowAttributes at{};
                if (XGetWindowAttributes(d, e.xmap.window, &at) && at.width >= 100 && at.height >= 100) {
                    target = e.xmap.window;
                    width = at.width;
                    height = at.height;
                    mapped_at = now_ms() - t0;
                }
            }
        }
        if (target && any_pixel_drawn(d, target, width, height)) {
            std::printf("first pixels %.1f ms (window %dx%d, mapped at %.1f ms)\n", now_ms() - t0, width, height, mapped_at);
            status = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "first-pixels: the program ended before drawing\n");
            XCloseDisplay(d);
            return 1;
        }
        if (!target) {
            // Wait for the next event rather than spinning.
            timespec pause{0, 200000};
            nanosleep(&pause, nullptr);
        }
    }
    if (status != 0) std::fprintf(stderr, "first-pixels: no drawn pixels within %.0f ms\n", timeout_ms);
    if (!keep) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(d);
    return status;
}
