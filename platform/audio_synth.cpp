/*
 * Lays out a 44-byte header and then the samples, low byte first on any machine. Two helpers
 * advance one shared offset, so the order of their calls is the file's layout.
 */
#include "platform/audio_synth.h"

namespace grumkin {

std::vector<std::uint8_t> wav_bytes(const pcm_clip& clip) {
    const auto data_size = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto block_size = static_cast<std::uint32_t>(clip.channels * 2);
    std::vector<std::uint8_t> out(44 + data_size);
    std::size_t at = 0;
    auto put = [&out, &at](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&out, &at](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    // Leaves out the tag and this field, 8 bytes: 100 samples give data_size 200 and 236 here.
    put(36 + data_size, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // integer PCM
    put(static_cast<std::uint32_t>(clip.channels), 2);
    put(static_cast<std::uint32_t>(clip.rate), 4);
    // Bytes per second: 44100 frames in 2 channels give 176400.
    put(static_cast<std::uint32_t>(clip.rate) * block_size, 4);
    put(block_size, 2);
    put(16, 2);
    tag("data");
    put(data_size, 4);
    for (std::int16_t s : clip.samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace grumkin
