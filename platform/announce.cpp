#include "platform/announce.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"

namespace grumkin {

namespace {
std::vector<announcement_sink*>& sinks() {
    static std::vector<announcement_sink*> s;
    return s;
}
}  // namespace

void announce_every_time(std::string_view sentence, announce_level level) {
    if (sentence.empty()) return;
    // A copy: a sink may add or remove sinks while it speaks.
    const std::vector<announcement_sink*> now = sinks();
    for (announcement_sink* s : now) s->say(sentence, level);
}

void announce(std::string_view sentence, announce_level level) {
    if (sentence.empty()) return;
    struct said {
        std::string sentence;
        double at;
    };
    static std::vector<said> recent;
    const double now = engine::get().real_time();
    // A clock behind a sentence's time is a new engine (reset): nothing said before counts.
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [now](const said& s) { return now < s.at || now - s.at >= announce_repeat_seconds; }),
                 recent.end());
    for (const said& s : recent)
        if (s.sentence == sentence) return;
    recent.push_back({std::string(sentence), now});
    announce_every_time(sentence, level);
}

void add_announcement_sink(announcement_sink* sink) {
    if (sink && std::find(sinks().begin(), sinks().end(), sink) == sinks().end()) sinks().push_back(sink);
}

void remove_announcement_sink(announcement_sink* sink) {
    sinks().erase(std::remove(sinks().begin(), sinks().end(), sink), sinks().end());
}

}  // namespace grumkin
