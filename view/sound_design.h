#pragma once

// The game's own sounds, made at start-up from the synthesizer's building blocks (platform/synth.h), no sound
// files needed: the cues "card", "wrongclick", "lost" and "win", and the looping themes "theme_menu" and
// "theme_game".

#include <memory>
#include <string>
#include <vector>

#include "platform/audio_synth.h"

namespace grumkin {

/// The names of the game's clips, in the order they are best made (the cues first).
const std::vector<std::string>& synthesized_clip_names();

/// Synthesizes `name` at `rate` frames per second. One channel gets the stereo mix folded down; with more
/// than two, the mix goes to the first two and the others stay silent. An unknown name, a rate outside
/// [min_synth_rate, max_synth_rate] or a channel count outside 1..8 gives an empty clip.
pcm_clip synthesize_clip(const std::string& name, int rate, int channels);

/// Makes one clip after another as `synthesize_clip` does, reusing its tables and working memory: the cheaper
/// way to make several. Not for use by two threads at once.
class clip_synthesizer final : public clip_maker {
public:
    clip_synthesizer();
    ~clip_synthesizer() override;
    clip_synthesizer(const clip_synthesizer&) = delete;
    clip_synthesizer& operator=(const clip_synthesizer&) = delete;

    pcm_clip make(const std::string& name, int rate, int channels) override;

private:
    struct state;
    std::unique_ptr<state> state_;
};

/// Every clip of `synthesized_clip_names`, in that order.
std::vector<pcm_clip> synthesize_clips(int rate, int channels);

/// The game's clips for a sound backend.
clip_catalogue game_clips();

}  // namespace grumkin
