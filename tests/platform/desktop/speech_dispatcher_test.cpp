/*
 * Checks that speech output stays off, with a reason given, when its library is missing or is a
 * different one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/speech_dispatcher.h"

namespace grumkin {
namespace {

TEST(speech_dispatcher, without_its_library_or_with_another_nothing_is_spoken_and_nothing_fails) {
    const struct {
        const char* library;
        const char* why;
    } cases[] = {
        {"libgrumkin-no-such-speech.so.9", "cannot load libgrumkin-no-such-speech.so.9"},
        {"libz.so.1", "libz.so.1 lacks the calls of libspeechd"},  // a library, but not speech-dispatcher's
    };
    for (const auto& c : cases) {
        std::string why;
        // On failure the returned handle is empty and `why` holds the reason.
        const auto speech = speech_dispatcher::open(why, c.library);
        EXPECT_FALSE(speech) << c.library;
        // Only the beginning is compared, since further detail may follow.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        announce("لا أحد يسمع");  // no sink listens: nothing happens
    }
}

}  // namespace
}  // namespace grumkin
