#include "platform/curl/curl_library.h"

#include "platform/curl/curl_http_client.h"

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace grumkin {

namespace {

struct opened {
    std::string soname;
    std::unique_ptr<curl_library> library;  // null when it failed
    std::string why;
};

opened open_now(const std::string& soname) {
    opened o;
    o.soname = soname;
    void* handle = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        o.why = "cannot load " + soname + (e ? std::string(": ") + e : std::string());
        return o;
    }
    auto lib = std::make_unique<curl_library>();
    const char* missing = nullptr;
    const auto find = [&](auto& fn, const char* name) {
        if (missing) return;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
        if (!fn) missing = name;
    };
    find(lib->global_init, "curl_global_init");
    find(lib->easy_init, "curl_easy_init");
    find(lib->easy_cleanup, "curl_easy_cleanup");
    find(lib->easy_setopt, "curl_easy_setopt");
    find(lib->easy_perform, "curl_easy_perform");
    find(lib->easy_getinfo, "curl_easy_getinfo");
    find(lib->easy_strerror, "curl_easy_strerror");
    if (missing) {
        o.why = soname + " lacks " + missing;
        dlclose(handle);
        return o;
    }
    // OpenSSL, when libcurl is built on it, would clean itself up at exit by a handler registered now, after the
    // game's own, so it would run first: under a transfer still going on a detached worker. The system takes its
    // memory back anyway.
    using openssl_init = int (*)(std::uint64_t, const void*);
    constexpr std::uint64_t openssl_init_no_atexit = 0x00080000;  // OPENSSL_INIT_NO_ATEXIT, OpenSSL 1.1.1 and 3
    if (const auto init_crypto = reinterpret_cast<openssl_init>(dlsym(handle, "OPENSSL_init_crypto")))
        init_crypto(openssl_init_no_atexit, nullptr);
    if (const CURLcode c = lib->global_init(CURL_GLOBAL_DEFAULT); c != CURLE_OK) {
        o.why = soname + " does not start: " + lib->easy_strerror(c);
        return o;  // left loaded: a failed start may have left threads or handlers behind
    }
    o.library = std::move(lib);
    return o;
}

}  // namespace

namespace {

// Under one lock: curl_global_init is not safe beside another thread's first call. Never destroyed: a detached
// transfer may still come here while the process exits.
std::mutex& loader_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
// One for the game's soname; a test may add another.
std::vector<opened>& tried() {
    static auto* all = new std::vector<opened>;
    return *all;
}
const opened* tried_before(const std::string& soname) {
    for (const opened& o : tried())
        if (o.soname == soname) return &o;
    return nullptr;
}
bool exiting = false;  // under the lock

// The hold of `hold_curl_loading`, under a lock of its own: a request that waits for it holds up no other.
struct loading_hold {
    std::mutex lock;
    std::condition_variable released;
    bool held = false;
};
loading_hold& hold() {
    static auto* h = new loading_hold;
    return *h;
}

void wait_for_release() {
    loading_hold& h = hold();
    std::unique_lock<std::mutex> g(h.lock);
    h.released.wait_for(g, std::chrono::milliseconds(curl_loading_hold_ms), [&h] { return !h.held; });
}

/// OpenSSL, which libcurl starts, keeps state for the thread that starts it until that thread ends: a short thread
/// of its own starts it, so that a transfer still running when the process exits holds none of it.
opened open_on_a_thread_of_its_own(const std::string& soname) {
    opened o;
    try {
        std::thread([&] { o = open_now(soname); }).join();
    } catch (const std::system_error&) {
        o = open_now(soname);
    }
    return o;
}

}  // namespace

void hold_curl_loading() {
    std::lock_guard<std::mutex> g(hold().lock);
    hold().held = true;
}

void release_curl_loading() {
    {
        std::lock_guard<std::mutex> g(hold().lock);
        hold().held = false;
    }
    hold().released.notify_all();
}

const curl_library* open_curl_library(const std::string& soname, std::string& why) {
    {
        std::lock_guard<std::mutex> g(loader_lock());
        if (const opened* o = tried_before(soname)) {
            why = o->why;
            return o->library.get();
        }
    }
    wait_for_release();
    std::lock_guard<std::mutex> g(loader_lock());
    const opened* o = tried_before(soname);
    if (!o) {
        if (exiting) {
            why = "the game is closing";
            return nullptr;
        }
        tried().push_back(open_on_a_thread_of_its_own(soname));
        o = &tried().back();
    }
    why = o->why;
    return o->library.get();
}

void hold_curl_loads_at_exit() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A library loading on a worker while exit runs the libraries' finalizers (OpenSSL's among them) crashes:
        // exit waits for a load under way, and no load starts after it.
        std::atexit([] {
            {
                std::lock_guard<std::mutex> g(loader_lock());
                exiting = true;
            }
            release_curl_loading();
        });
    });
}

}  // namespace grumkin
