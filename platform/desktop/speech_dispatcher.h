#pragma once

#include <memory>
#include <string>

#include "platform/announce.h"

namespace grumkin {

/// Speaks announcements through the desktop's speech-dispatcher, in Arabic. The client library
/// (`libspeechd`) is loaded when the game starts, not linked: a desktop without it, or without a
/// running speech-dispatcher, simply hears nothing.
class speech_dispatcher final : public announcement_sink {
public:
    /// Loads `library` and connects; nullptr, with `why` set, when either cannot be done.
    static std::unique_ptr<speech_dispatcher> open(std::string& why, const char* library = "libspeechd.so.2");
    ~speech_dispatcher() override;
    speech_dispatcher(const speech_dispatcher&) = delete;
    speech_dispatcher& operator=(const speech_dispatcher&) = delete;

    /// A result interrupts what is being said; other sentences wait their turn.
    void say(std::string_view sentence, announce_level level) override;

private:
    speech_dispatcher() = default;
    struct api;
    std::unique_ptr<api> api_;
    void* library_ = nullptr;
    void* connection_ = nullptr;
};

}  // namespace grumkin
