// Writes the clips the game synthesizes as WAV files into a directory, with a line of figures per clip:
//   grumkin-clips DIR [RATE [CHANNELS]]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "view/sound_design.h"

namespace {

bool parse(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rate = 48000, channels = 2;
    if (argc < 2 || argc > 4 || (argc > 2 && !parse(argv[2], grumkin::min_synth_rate, grumkin::max_synth_rate, rate)) ||
        (argc > 3 && !parse(argv[3], 1, 8, channels))) {
        std::fprintf(stderr, "usage: grumkin-clips DIR [RATE %d..%d [CHANNELS 1..8]]\n", grumkin::min_synth_rate,
                     grumkin::max_synth_rate);
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& clip : grumkin::synthesize_clips(rate, channels)) {
        const std::string path = dir + "/" + clip.name + ".wav";
        const auto bytes = grumkin::wav_bytes(clip);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "grumkin-clips: cannot write %s\n", path.c_str());
            return 1;
        }
        int peak = 0;
        for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        std::printf("%-11s %6.3f s  peak %5.1f dBFS%s\n", clip.name.c_str(), clip.seconds(),
                    20.0 * std::log10(std::max(peak, 1) / 32767.0), clip.loop ? "  loop" : "");
    }
    return 0;
}
