#include "platform/sdl/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/engine.h"

namespace grumkin {

namespace {

void log_line(const std::string& line) { engine::get().log(line); }

}  // namespace

sdl_mixer_audio::sdl_mixer_audio(int rate) {
    set_audio_output(this);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_line(std::string("audio: no sound device (") + SDL_GetError() + "), the game runs silent");
        return;
    }
    sdl_started_ = true;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, 2, 1024) != 0) {
        log_line(std::string("audio: no sound device (") + Mix_GetError() + "), the game runs silent");
        close();
        return;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // SDL_mixer keeps the sample format it was asked for; the rate and the channel count may differ.
    if (Mix_QuerySpec(&freq, &format, &channels) == 0 || format != AUDIO_S16SYS) {
        log_line("audio: the sound device's format is not 16-bit, the game runs silent");
        Mix_CloseAudio();
        close();
        return;
    }
    open_ = true;
    rate_ = freq;
    channels_ = channels;
    for (pcm_clip& pcm : synthesize_clips(freq, channels)) {
        if (pcm.samples.empty()) continue;
        const std::string name = pcm.name;
        clip& c = clips_[name];
        c.pcm = std::move(pcm);
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.samples.data()),
                                    static_cast<Uint32>(c.pcm.samples.size() * sizeof(std::int16_t)));
        if (!c.chunk) log_line("audio: clip " + name + " not loaded: " + Mix_GetError());
    }
    if (clips_.empty()) log_line("audio: no clips for " + std::to_string(freq) + " Hz, the game runs silent");
}

sdl_mixer_audio::~sdl_mixer_audio() {
    if (&audio_output() == this) set_audio_output(nullptr);
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& entry : clips_)
            if (entry.second.chunk) Mix_FreeChunk(entry.second.chunk);
        Mix_CloseAudio();
    }
    close();
}

void sdl_mixer_audio::close() {
    open_ = false;
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl_started_ = false;
}

int sdl_mixer_audio::channel_of(std::uint64_t source_id) const {
    const auto it = voices_.find(source_id);
    return it == voices_.end() ? -1 : it->second;
}

int sdl_mixer_audio::channel_for(std::uint64_t source_id) {
    if (const int ch = channel_of(source_id); ch >= 0) return ch;
    int ch;
    if (!free_channels_.empty()) {
        ch = free_channels_.back();
        free_channels_.pop_back();
    } else {
        ch = used_channels_++;
        const int have = Mix_AllocateChannels(-1);
        if (ch >= have) Mix_AllocateChannels(std::max(2 * have, ch + 1));
    }
    voices_[source_id] = ch;
    return ch;
}

void sdl_mixer_audio::play(const audio_source& source) {
    if (!open_) return;
    const auto it = clips_.find(source.clip());
    if (it == clips_.end() || !it->second.chunk) {
        if (missing_logged_.insert(source.clip()).second) log_line("audio: no clip named " + source.clip());
        return;
    }
    const int ch = channel_for(source.id());
    Mix_Volume(ch, source.muted() ? 0 : MIX_MAX_VOLUME);
    if (Mix_PlayChannel(ch, it->second.chunk, source.loop() ? -1 : 0) < 0) {
        log_line("audio: " + source.clip() + " not played: " + Mix_GetError());
        return;
    }
    // A channel starts unpaused; under the global pause it waits with the others.
    if (audio_paused()) Mix_Pause(ch);
}

void sdl_mixer_audio::stop(const audio_source& source) {
    if (const int ch = channel_of(source.id()); open_ && ch >= 0) Mix_HaltChannel(ch);
}

void sdl_mixer_audio::set_muted(const audio_source& source, bool muted) {
    if (const int ch = channel_of(source.id()); open_ && ch >= 0) Mix_Volume(ch, muted ? 0 : MIX_MAX_VOLUME);
}

void sdl_mixer_audio::set_paused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void sdl_mixer_audio::release(std::uint64_t source_id) {
    const auto it = voices_.find(source_id);
    if (it == voices_.end()) return;
    if (open_) {
        Mix_HaltChannel(it->second);
        Mix_Volume(it->second, MIX_MAX_VOLUME);
    }
    free_channels_.push_back(it->second);
    voices_.erase(it);
}

}  // namespace grumkin
