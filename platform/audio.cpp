/*
 * Passes what sources do to one current output, which is a silent object rather than null, so no
 * caller has to check for one. The pause flag lives here, apart from the outputs.
 */
#include "platform/audio.h"

#include "platform/game_object.h"
#include "platform/scene.h"

namespace grumkin {

namespace {

class silent_output final : public audio_backend {
public:
    void play(const audio_source&) override {}
    void stop(const audio_source&) override {}
    void set_muted(const audio_source&, bool) override {}
    void set_paused(bool) override {}
    void release(std::uint64_t) override {}
};

silent_output silence;
audio_backend* output = &silence;
bool paused = false;

}  // namespace

audio_backend& audio_output() { return *output; }

// Redirects later calls only; clips begun on the previous output are not moved over.
void set_audio_output(audio_backend* backend) { output = backend ? backend : &silence; }

bool audio_paused() { return paused; }

void set_audio_paused(bool p) {
    if (p == paused) return;
    paused = p;
    output->set_paused(p);
}

void play_again_on_start_sources(const scene& s) {
    // Sources that have not started yet are skipped, as their own start() will play them.
    for (const auto& o : s.objects())
        if (auto* source = o->get_component<audio_source>(); source && source->started() && source->play_on_start())
            source->play();
}

// Goes to whichever output is set now, so a backend has to be unset before it is destroyed.
audio_source::~audio_source() { output->release(id_); }

void audio_source::start() {
    if (play_on_start_) play();
}

void audio_source::play() { output->play(*this); }

void audio_source::stop() { output->stop(*this); }

void audio_source::set_muted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    output->set_muted(*this, muted);
}

const std::string& audio_source::name() const { return object().name(); }

}  // namespace grumkin
