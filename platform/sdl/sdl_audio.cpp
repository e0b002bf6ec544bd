/*
 * Plays clips through an SDL audio device: the callback `mix` adds up the voices, while the
 * owner's thread decides what each voice plays. A renderer, either the worker thread or the
 * owner's own thread, fills `clips_` in order and publishes its progress through `rendered_`.
 * `take_rendered` checks what was published, moves `taken_` up to it and starts the plays parked
 * in `waiting_`. `play` starts a clip below `taken_` at once and parks any other. Voices are
 * shared with the callback, so they change under the device's lock.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <system_error>

#include "platform/engine.h"

namespace grumkin {

namespace {

void log_line(const std::string& line) { engine::get().log(line); }

/// Holds the device's callback off while it lives.
class device_lock {
public:
    // With device 0 the guard does nothing, so the getters can also be called when no device was
    // opened.
    explicit device_lock(SDL_AudioDeviceID d) : d_(d) {
        if (d_) SDL_LockAudioDevice(d_);
    }
    ~device_lock() {
        if (d_) SDL_UnlockAudioDevice(d_);
    }
    // A copy would unlock the device a second time.
    device_lock(const device_lock&) = delete;
    device_lock& operator=(const device_lock&) = delete;

private:
    SDL_AudioDeviceID d_;
};

}  // namespace

sdl_audio::sdl_audio(clip_catalogue clips, int rate, clip_rendering rendering) : rendering_(rendering) {
#ifndef GRUMKIN_AUDIO_THREADS
    // Without threads nothing would start a worker, and `update` renders only in the
    // between_frames mode, so the clips would never arrive.
    if (rendering_ == clip_rendering::background) rendering_ = clip_rendering::between_frames;
#endif
    set_audio_output(this);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_line(std::string("audio: no sound device (") + SDL_GetError() + "), the game runs silent");
        return;
    }
    sdl_started_ = true;
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;  // SDL converts for a device that wants another
    want.channels = 2;
    want.samples = 1024;
    want.callback = &sdl_audio::mix;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The 16-bit format is not among the changes allowed, so `mix` can write int16 whatever the
    // device uses; rate and channel count may differ from `want` and are read back from `have`.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log_line(std::string("audio: no sound device (") + SDL_GetError() + "), the game runs silent");
        close();
        return;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    // For 1024 frames in stereo this reserves 2048 sums. It must come before the device is
    // unpaused, as the callback uses `sum_` from then on.
    sum_.reserve(static_cast<std::size_t>(have.samples) * static_cast<std::size_t>(have.channels));
    SDL_PauseAudioDevice(device_, 0);  // plays silence until a source asks
    if (clips.maker) synth_ = clips.maker();
    // Without a synthesizer the list stays empty, so `render_next` returns before it would use
    // `synth_`. The list is complete before the worker starts, since growing it would move clips
    // being written.
    if (synth_)
        for (auto& name : clips.names) clips_.push_back(clip{std::move(name), {}, false});
    switch (rendering_) {
        case clip_rendering::at_once:
            wait_for_clips();
            break;
        case clip_rendering::background:
#ifdef GRUMKIN_AUDIO_THREADS
            // The themes take the longest; the device plays nothing until a source asks, so nothing waits here.
            try {
                // Relaxed loads are enough: this thread is the one that advances `rendered_`, and
                // `cancel_` is a bare flag looked at between clips.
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

// The worker is joined before the members it writes go away, and the device is closed before the
// samples its callback reads are freed.
sdl_audio::~sdl_audio() {
    cancel_.store(true, std::memory_order_relaxed);
#ifdef GRUMKIN_AUDIO_THREADS
    // At most the clip in hand is finished first: a few milliseconds.
    if (worker_.joinable()) worker_.join();
#endif
    // Another object may have been installed as the output since; that one stays.
    if (&audio_output() == this) set_audio_output(nullptr);
    close();
}

void sdl_audio::close() {
    if (device_) SDL_CloseAudioDevice(device_);  // returns once the callback has run for the last time
    device_ = 0;
    if (sdl_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdl_started_ = false;
}

// Runs on SDL's audio thread with the device's lock held. `n` counts single samples, not frames:
// 4096 bytes are 2048 samples, or 1024 stereo frames.
void sdl_audio::mix(void* user, std::uint8_t* stream, int bytes) {
    auto& self = *static_cast<sdl_audio*>(user);
    const std::size_t n = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    std::vector<std::int32_t>& sum = self.sum_;
    sum.assign(n, 0);  // within the capacity reserved for the device's buffer: no allocation here
    for (voice& v : self.channels_in_use_) {
        // A paused voice keeps its position, so it resumes where it was held.
        if (!v.samples || v.paused) continue;
        // A muted voice goes on where it would be, unheard, as a loop that is turned down.
        for (std::size_t i = 0; i < n && v.samples;) {
            // A loop may wrap several times in one buffer: with length 1500, position 1000 and n
            // 2048 it takes 500, then 1500, then 48. `start` refuses empty clips, so each pass
            // advances.
            const std::size_t take = std::min(n - i, v.length - v.at);
            if (!v.muted)
                for (std::size_t k = 0; k < take; ++k) sum[i + k] += v.samples[v.at + k];
            v.at += take;
            i += take;
            if (v.at == v.length) {
                v.at = 0;
                // Null ends the inner loop, leaves the rest of the buffer silent and makes
                // `playing` answer false.
                if (!v.loop) v.samples = nullptr;
            }
        }
    }
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // Sums are cut to the 16-bit range: 30000 and 10000 give 32767 instead of wrapping round to a
    // negative sample.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum[i], std::numeric_limits<std::int16_t>::min(),
                                                                    std::numeric_limits<std::int16_t>::max()));
}

// One thread at a time may run this: `update` skips it while a worker is in use, and
// `wait_for_clips` joins the worker first.
void sdl_audio::render_next() {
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
    // The release store comes last and pairs with the acquire in `take_rendered`, so whoever sees
    // the new count also sees the finished samples.
    rendered_.store(i + 1, std::memory_order_release);
}

void sdl_audio::take_rendered() {
    const std::size_t rendered = rendered_.load(std::memory_order_acquire);
    if (taken_ == rendered) return;
    for (; taken_ < rendered; ++taken_) {
        clip& c = clips_[taken_];
        // An empty clip still counts as taken but stays unusable, so playing it logs a missing
        // clip.
        if (c.pcm.samples.empty()) continue;
        // `mix` does not resample: a 24000 Hz clip on a 48000 Hz device would play at double
        // speed.
        if (c.pcm.rate != rate_ || c.pcm.channels != channels_) {
            log_line("audio: clip " + c.name + " not loaded: made for " + std::to_string(c.pcm.rate) + " Hz, " +
                     std::to_string(c.pcm.channels) + " channels");
            continue;
        }
        c.usable = true;
    }
    // Logged once at most, because later calls return early when there is nothing new to take.
    if (clips_ready() && std::none_of(clips_.begin(), clips_.end(), [](const clip& c) { return c.usable; }))
        log_line("audio: no clips for " + std::to_string(rate_) + " Hz, the game runs silent");
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second.clip < taken_) {
            const clip& c = clips_[it->second.clip];
            // The channel exists: `play` assigns it before parking the source, and `release`
            // removes both. An unusable clip is logged by `start`, and the wait is dropped all the
            // same.
            start(channel_of(it->first), c, it->second.loop);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
}

void sdl_audio::update() {
    if (!is_open()) return;
    // Rendering before taking lets a clip made in this frame start in this frame.
    if (rendering_ == clip_rendering::between_frames) render_next();
    take_rendered();
}

void sdl_audio::wait_for_clips() {
    if (!is_open()) return;
#ifdef GRUMKIN_AUDIO_THREADS
    if (worker_.joinable()) worker_.join();
#endif
    while (rendered_.load(std::memory_order_relaxed) < clips_.size()) render_next();
    take_rendered();
}

int sdl_audio::channel_of(std::uint64_t source_id) const {
    const auto it = voices_.find(source_id);
    return it == voices_.end() ? -1 : it->second;
}

bool sdl_audio::playing(int channel) const {
    const device_lock g(device_);
    // Any index is accepted, so the -1 of `channel_of` can be passed straight in and gives false.
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_in_use_.size() &&
           channels_in_use_[static_cast<std::size_t>(channel)].samples != nullptr;
}

bool sdl_audio::paused(int channel) const {
    const device_lock g(device_);
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_in_use_.size() &&
           channels_in_use_[static_cast<std::size_t>(channel)].paused;
}

bool sdl_audio::muted(int channel) const {
    const device_lock g(device_);
    return channel >= 0 && static_cast<std::size_t>(channel) < channels_in_use_.size() &&
           channels_in_use_[static_cast<std::size_t>(channel)].muted;
}

int sdl_audio::channel_for(std::uint64_t source_id) {
    if (const int ch = channel_of(source_id); ch >= 0) return ch;
    int ch;
    if (!free_channels_.empty()) {
        ch = free_channels_.back();
        free_channels_.pop_back();
    } else {
        // Growing the vector may move the voices while the callback walks them, hence the lock.
        const device_lock g(device_);
        ch = static_cast<int>(channels_in_use_.size());
        channels_in_use_.emplace_back();
    }
    voices_[source_id] = ch;
    return ch;
}

void sdl_audio::start(int channel, const clip& c, bool loop) {
    if (!c.usable) {
        if (missing_logged_.insert(c.name).second) log_line("audio: no clip named " + c.name);
        return;
    }
    const device_lock g(device_);
    voice& v = channels_in_use_[static_cast<std::size_t>(channel)];
    // The voice borrows the clip's samples; they stay put because `clips_` is not resized and a
    // rendered clip is not written again.
    v.samples = c.pcm.samples.data();
    v.length = c.pcm.samples.size();
    v.at = 0;
    v.loop = loop;
    // A voice starts held under the global pause, and waits with the others.
    v.paused = audio_paused();
}

void sdl_audio::halt(int channel) {
    const device_lock g(device_);
    channels_in_use_[static_cast<std::size_t>(channel)].samples = nullptr;
}

void sdl_audio::play(const audio_source& source) {
    if (!is_open()) return;
    // Picks up clips finished since the last `update`, so this play need not wait a frame for
    // them.
    take_rendered();
    const auto it = std::find_if(clips_.begin(), clips_.end(), [&](const clip& c) { return c.name == source.clip(); });
    // `usable` means something only below `taken_`; a clip still to come has it false too and must
    // wait rather than be reported missing.
    if (it == clips_.end() || (static_cast<std::size_t>(it - clips_.begin()) < taken_ && !it->usable)) {
        if (missing_logged_.insert(source.clip()).second) log_line("audio: no clip named " + source.clip());
        return;
    }
    const auto index = static_cast<std::size_t>(it - clips_.begin());
    const int ch = channel_for(source.id());
    {
        const device_lock g(device_);
        channels_in_use_[static_cast<std::size_t>(ch)].muted = source.muted();
    }
    if (index < taken_) {
        // An older wait of this source would otherwise cut off the new clip when its own arrived.
        waiting_.erase(source.id());
        start(ch, *it, source.loop());
    } else {
        halt(ch);  // what the source played before is cut off now, as it would be by the new clip
        // Overwrites an earlier wait, so the source's latest play is the one that starts.
        waiting_[source.id()] = waiting{index, source.loop()};
    }
}

void sdl_audio::stop(const audio_source& source) {
    waiting_.erase(source.id());
    if (const int ch = channel_of(source.id()); is_open() && ch >= 0) halt(ch);
}

void sdl_audio::set_muted(const audio_source& source, bool muted) {
    // A source without a channel has nothing to change here; `play` reads its muted state when it
    // gets one.
    if (const int ch = channel_of(source.id()); is_open() && ch >= 0) {
        const device_lock g(device_);
        channels_in_use_[static_cast<std::size_t>(ch)].muted = muted;
    }
}

void sdl_audio::set_paused(bool paused) {
    if (!is_open()) return;
    const device_lock g(device_);
    for (voice& v : channels_in_use_) v.paused = paused;
}

void sdl_audio::release(std::uint64_t source_id) {
    waiting_.erase(source_id);
    const auto it = voices_.find(source_id);
    if (it == voices_.end()) return;
    if (is_open()) {
        const device_lock g(device_);
        voice& v = channels_in_use_[static_cast<std::size_t>(it->second)];
        // The voice is silenced and unmuted before its channel is handed out again; `start` sets
        // the remaining fields.
        v.samples = nullptr;
        v.muted = false;
    }
    free_channels_.push_back(it->second);
    voices_.erase(it);
}

}  // namespace grumkin
