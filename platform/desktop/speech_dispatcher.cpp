/*
 * Speaks sentences through a client library whose functions are looked up at run time. open loads
 * the library, fills the function table and connects, and an object exists only once all three
 * have succeeded. say and the destructor can therefore call through api_ without checking its
 * pointers.
 */
#include "platform/desktop/speech_dispatcher.h"

#include <dlfcn.h>

#include <type_traits>

namespace grumkin {

namespace {
// libspeechd's calls and constants (speechd_types.h, libspeechd.h of speech-dispatcher 0.11).
constexpr int spd_mode_single = 0;
constexpr int spd_important = 1;
constexpr int spd_text = 3;
}  // namespace

struct speech_dispatcher::api {
    void* (*open)(const char*, const char*, const char*, int) = nullptr;
    void (*close)(void*) = nullptr;
    int (*say)(void*, int, const char*) = nullptr;
    int (*cancel)(void*) = nullptr;
    int (*set_language)(void*, const char*) = nullptr;
};

std::unique_ptr<speech_dispatcher> speech_dispatcher::open(std::string& why, const char* library) {
    void* lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        // dlerror may return null, and a std::string must not be built from that.
        why = std::string("cannot load ") + library + (e ? std::string(": ") + e : std::string());
        return nullptr;
    }
    auto a = std::make_unique<api>();
    const auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        return fn != nullptr;
    };
    // The chain stops at the first missing name, so the pointers after it stay null; the table is
    // dropped on that path.
    if (!find(a->open, "spd_open") || !find(a->close, "spd_close") || !find(a->say, "spd_say") ||
        !find(a->cancel, "spd_cancel") || !find(a->set_language, "spd_set_language")) {
        why = std::string(library) + " lacks the calls of libspeechd";
        dlclose(lib);
        return nullptr;
    }
    void* connection = a->open("grumkin", "announcements", nullptr, spd_mode_single);
    if (!connection) {
        why = "speech-dispatcher does not answer";
        dlclose(lib);
        return nullptr;
    }
    a->set_language(connection, "ar");
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<speech_dispatcher> s(new speech_dispatcher());
    s->api_ = std::move(a);
    s->library_ = lib;
    s->connection_ = connection;
    return s;
}

speech_dispatcher::~speech_dispatcher() {
    // The connection closes first, because the code that closes it lives in the library unloaded
    // next.
    if (connection_) api_->close(connection_);
    if (library_) dlclose(library_);
}

void speech_dispatcher::say(std::string_view sentence, announce_level level) {
    // A string_view need not end in a null character, which the C call relies on.
    const std::string text(sentence);
    if (level == announce_level::assertive) {
        // Cancelling must come before the new sentence, or it would drop that one too.
        api_->cancel(connection_);
        api_->say(connection_, spd_important, text.c_str());
    } else {
        api_->say(connection_, spd_text, text.c_str());
    }
}

}  // namespace grumkin
