/*
 * Registers itself as the process's audio output, then turns each play into one stored entry from
 * which the name lists are built on request.
 */
#include "platform/headless/recording_audio.h"

namespace grumkin {

recording_audio::recording_audio() { set_audio_output(this); }

recording_audio::~recording_audio() {
    // Another output may have been installed since; that one must stay in place.
    if (&audio_output() == this) set_audio_output(nullptr);
}

std::vector<std::string> recording_audio::sources() const {
    std::vector<std::string> out;
    for (const auto& p : played_) out.push_back(p.source);
    return out;
}

std::vector<std::string> recording_audio::heard() const {
    std::vector<std::string> out;
    for (const auto& p : played_)
        if (p.audible) out.push_back(p.source);
    return out;
}

void recording_audio::play(const audio_source& source) {
    // Audibility is fixed here, so muting or pausing later does not alter the entry.
    played_.push_back({source.name(), source.clip(), !source.muted() && !audio_paused()});
}

}  // namespace grumkin
