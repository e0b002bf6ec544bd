// Writes the clips the game synthesizes as WAV files into a directory, with a line of figures per clip:
//   grumkin-clips DIR [RATE [CHANNELS]]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/command_line.h"
#include "view/sound_design.h"

// Exits with 2 on bad arguments and 1 at the first file that cannot be written; clips written
// before that stay in the directory.
int main(int argc, char** argv) {
    std::string dir;
    long long rate = 48000, channels = 2;
    int given = 0;
    // DIR, then RATE, then CHANNELS, each checked as it comes.
    grumkin::command_line words;
    words.words([&](const char* word) {
        // Counts words as they arrive, so a fourth one reaches `default` and gets false.
        switch (given++) {
            case 0: dir = word; return !dir.empty();
            case 1: return grumkin::parse_whole_number(word, grumkin::min_synth_rate, grumkin::max_synth_rate, rate);
            case 2: return grumkin::parse_whole_number(word, 1, 8, channels);
            default: return false;
        }
    });
    // With no words at all the callback has nothing to check, so the empty `dir` is tested here.
    if (!words.parse(argc, argv).ok() || dir.empty()) {
        std::fprintf(stderr, "usage: grumkin-clips DIR [RATE %d..%d [CHANNELS 1..8]]\n", grumkin::min_synth_rate,
                     grumkin::max_synth_rate);
        return 2;
    }
    for (const auto& clip : grumkin::synthesize_clips(static_cast<int>(rate), static_cast<int>(channels))) {
        const std::string path = dir + "/" + clip.name + ".wav";
        const auto bytes = grumkin::wav_bytes(clip);
        // Does not create directories, so DIR must already exist.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open too, since writing to a failed stream leaves it failed.
        if (!out) {
            std::fprintf(stderr, "grumkin-clips: cannot write %s\n", path.c_str());
            return 1;
        }
        int peak = 0;
        for (auto s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // The floor of 1 keeps a silent clip from taking the logarithm of zero: it prints -90.3,
        // and a peak of 16384 prints -6.0.
        std::printf("%-11s %6.3f s  peak %5.1f dBFS%s\n", clip.name.c_str(), clip.seconds(),
                    20.0 * std::log10(std::max(peak, 1) / 32767.0), clip.loop ? "  loop" : "");
    }
    return 0;
}
