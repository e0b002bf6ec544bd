#include "platform/announce.h"

#include <algorithm>

namespace grumkin {

namespace {
std::vector<announcement_sink*>& sinks() {
    static std::vector<announcement_sink*> s;
    return s;
}
}  // namespace

void announce(std::string_view sentence, announce_level level) {
    if (sentence.empty()) return;
    // A copy: a sink may add or remove sinks while it speaks.
    const std::vector<announcement_sink*> now = sinks();
    for (announcement_sink* s : now) s->say(sentence, level);
}

void add_announcement_sink(announcement_sink* sink) {
    if (sink && std::find(sinks().begin(), sinks().end(), sink) == sinks().end()) sinks().push_back(sink);
}

void remove_announcement_sink(announcement_sink* sink) {
    sinks().erase(std::remove(sinks().begin(), sinks().end(), sink), sinks().end());
}

}  // namespace grumkin
