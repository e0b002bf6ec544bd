/*
 * Plays a catalogue's clips through SDL_mixer while they may still be in the making. `render_next`
 * synthesizes clips in catalogue order and publishes its progress in `rendered_`; `take_rendered`,
 * on the owner's thread, wraps the finished samples in chunks, advances `taken_` and starts the
 * plays parked in `waiting_`. So `taken_` never passes `rendered_`, and comparing a clip's index
 * with `taken_` decides whether `play` starts it or parks it. When no usable device opens, `open_`
 * stays false and the playing methods do nothing.
 */
#include "platform/sdl/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <system_error>

#include "platform/engine.h"

namespace grumkin {

namespace {

void log_line(const std::string& line) { engine::get().log(line); }

}  // namespace

sdl_mixer_audio::sdl_mixer_audio(clip_catalogue clips, int rate, clip_rendering rendering) : rendering_(rendering) {
#ifndef GRUMKIN_AUDIO_THREADS
    // Without this switch nothing would render the clips here: `update` does so only in the
    // `between_frames` mode.
    if (rendering_ == clip_rendering::background) rendering_ = clip_rendering::between_frames;
#endif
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
    // Set only once the format is accepted, because the destructor closes the mixer only when this
    // is true; the failure path above closes it itself.
    open_ = true;
    rate_ = freq;
    channels_ = channels;
    if (clips.maker) synth_ = clips.maker();
    // Without a synthesizer `clips_` stays empty, so `render_next` returns before it would use the
    // null `synth_`.
    if (synth_)
        for (auto& name : clips.names) clips_.push_back(clip{std::move(name), {}, nullptr});
    // Rendering may start from here on, so `rate_`, `channels_` and the full `clips_` must already
    // be in place: the worker reads them without a lock.
    switch (rendering_) {
        case clip_rendering::at_once:
            wait_for_clips();
            break;
        case clip_rendering::background:
#ifdef GRUMKIN_AUDIO_THREADS
            // The themes take the longest; the device plays nothing until a source asks, so nothing waits here.
            try {
                worker_ = std::thread([this] {
                    while (!cancel_.load(std::memory_order_relaxed) &&
                           rendered_.load(std::memory_order_relaxed) < clips_.size())
                        render_next();
                });
            } catch (const std::system_error& e) {
                log_line(std::string("audio: no thread for the clips (") + e.what() + "), they are made between frames");
                rendering_ = clip_rendering::between_frames;
            }
#endif
            break;
        case clip_rendering::between_frames:
            break;
    }
}

sdl_mixer_audio::~sdl_mixer_audio() {
    // Must come before the join, or the destructor would wait for all the remaining clips.
    cancel_.store(true, std::memory_order_relaxed);
#ifdef GRUMKIN_AUDIO_THREADS
    // At most the clip in hand is finished first: a few milliseconds.
    if (worker_.joinable()) worker_.join();
#endif
    if (&audio_output() == this) set_audio_output(nullptr);
    if (open_) {
        // Channels are halted before their chunks are freed, and the chunks are freed while the
        // mixer is still open.
        Mix_HaltChannel(-1);
        for (auto& c : clips_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
    }
    close();
}

void sdl_mixer_audio::render_next() {
    const std::size_t i = rendered_.load(std::memory_order_relaxed);
    if (i >= clips_.size()) return;
    clips_[i].pcm = synth_->make(clips_[i].name, rate_, channels_);
    if (i + 1 == clips_.size()) {
        // The synthesizer's tables and mix buffers are not needed again, and the heap they leave (a worker
        // thread's arena, which glibc keeps) goes back to the system.
        synth_.reset();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    // Stored last: the release pairs with the acquire in `take_rendered`, so whoever sees the new
    // count also sees the finished samples.
    rendered_.store(i + 1, std::memory_order_release);
}

void sdl_mixer_audio::take_rendered() {
    const std::size_t rendered = rendered_.load(std::memory_order_acquire);
    if (taken_ == rendered) return;
    for (; taken_ < rendered; ++taken_) {
        clip& c = clips_[taken_];
        // An empty clip still counts as taken but keeps a null chunk, which `play` and `start`
        // report as a missing clip.
        if (c.pcm.samples.empty()) continue;
        // The chunk borrows the samples without copying, so the vector must not be resized while
        // the chunk lives. The length is in bytes: 96,000 samples give 192,000.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.samples.data()),
                                    static_cast<Uint32>(c.pcm.samples.size() * sizeof(std::int16_t)));
        if (!c.chunk) log_line("audio: clip " + c.name + " not loaded: " + Mix_GetError());
    }
    if (clips_ready() && std::none_of(clips_.begin(), clips_.end(), [](const clip& c) { return c.chunk != nullptr; }))
        log_line("audio: no clips for " + std::to_string(rate_) + " Hz, the game runs silent");
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.clip < taken_) {
            const clip& c = clips_[it->second.clip];
            // The channel exists: `play` assigns it before parking the source, and `release` drops
            // both entries together.
            start(channel_of(it->first), c, it->second.loop);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

void sdl_mixer_audio::update() {
    if (!open_) return;
    // Rendering comes before taking, so a clip made in this call can start in this call.
    if (rendering_ == clip_rendering::between_frames) render_next();
    take_rendered();
}

void sdl_mixer_audio::wait_for_clips() {
    if (!open_) return;
#ifdef GRUMKIN_AUDIO_THREADS
    // The worker is not cancelled here, so joining lets it finish every clip; the loop below has
    // work only when no worker ran.
    if (worker_.joinable()) worker_.join();
#endif
    while (rendered_.load(std::memory_order_relaxed) < clips_.size()) render_next();
    take_rendered();
}

void sdl_mixer_audio::close() {
    open_ = false;
    // The flag makes a second call harmless, as when the constructor gave up and the destructor
    // runs later.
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
        // An argument of -1 only asks for the count. With 8 channels in use out of 8, `ch` is 8
        // and the pool grows to max(16, 9) = 16.
        const int have = Mix_AllocateChannels(-1);
        if (ch >= have) Mix_AllocateChannels(std::max(2 * have, ch + 1));
    }
    voices_[source_id] = ch;
    return ch;
}

void sdl_mixer_audio::start(int channel, const clip& c, bool loop) {
    if (!c.chunk) {
        if (missing_logged_.insert(c.name).second) log_line("audio: no clip named " + c.name);
        return;
    }
    if (Mix_PlayChannel(channel, c.chunk, loop ? -1 : 0) < 0) {
        log_line("audio: " + c.name + " not played: " + Mix_GetError());
        return;
    }
    // A channel starts unpaused; under the global pause it waits with the others.
    if (audio_paused()) Mix_Pause(channel);
}

void sdl_mixer_audio::play(const audio_source& source) {
    if (!open_) return;
    // Picks up clips finished since the last `update`, so that this play need not be parked for
    // them.
    take_rendered();
    const auto it = std::find_if(clips_.begin(), clips_.end(), [&](const clip& c) { return c.name == source.clip(); });
    // A null chunk means a missing clip only below `taken_`; above it, the clip is simply not
    // ready yet.
    if (it == clips_.end() || (static_cast<std::size_t>(it - clips_.begin()) < taken_ && !it->chunk)) {
        if (missing_logged_.insert(source.clip()).second) log_line("audio: no clip named " + source.clip());
        return;
    }
    const auto index = static_cast<std::size_t>(it - clips_.begin());
    const int ch = channel_for(source.id());
    // Set before the start so a muted source is not heard; the volume belongs to the channel and
    // lasts until the parked clip arrives.
    Mix_Volume(ch, source.muted() ? 0 : MIX_MAX_VOLUME);
    if (index < taken_) {
        // An older parked play would otherwise cut off this one when its clip arrives.
        waiting_.erase(source.id());
        start(ch, *it, source.loop());
    } else {
        Mix_HaltChannel(ch);  // what the source played before is cut off now, as it would be by the new clip
        waiting_[source.id()] = waiting{index, source.loop()};
    }
}

void sdl_mixer_audio::stop(const audio_source& source) {
    // The channel stays assigned to the source after a stop; only `release` gives it back.
    waiting_.erase(source.id());
    if (const int ch = channel_of(source.id()); open_ && ch >= 0) Mix_HaltChannel(ch);
}

void sdl_mixer_audio::set_muted(const audio_source& source, bool muted) {
    if (const int ch = channel_of(source.id()); open_ && ch >= 0) Mix_Volume(ch, muted ? 0 : MIX_MAX_VOLUME);
}

void sdl_mixer_audio::set_paused(bool paused) {
    // A play begun during the pause is not covered here; `start` pauses its channel itself.
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void sdl_mixer_audio::release(std::uint64_t source_id) {
    waiting_.erase(source_id);
    const auto it = voices_.find(source_id);
    if (it == voices_.end()) return;
    if (open_) {
        Mix_HaltChannel(it->second);
        // The next source to get this channel should not inherit a muted volume.
        Mix_Volume(it->second, MIX_MAX_VOLUME);
    }
    free_channels_.push_back(it->second);
    voices_.erase(it);
}

}  // namespace grumkin
