#pragma once

#include <cstdint>
#include <vector>

#include "app/window_observer.h"
#include "platform/sdl/renderer_choice.h"
#include "view/scene_painter.h"

namespace grumkin {

/// The --stats figures, gathered as the loop runs and printed at its end: the renderer and why,
/// start-up, frame work percentiles, the longest gap between frames, the pictures the painter kept,
/// the fonts, the sound clips, and the shared libraries mapped.
class window_stats final : public window_observer {
public:
    explicit window_stats(renderer_choice choice);

    void first_picture(window_loop& loop) override;
    void cards_prepared(window_loop& loop, double seconds) override;
    void frame_begins(window_loop& loop, double gap, bool after_idle) override;
    void drawn(window_loop& loop, const scene* s) override;
    int finish(window_loop& loop) override;

    /// Shared libraries the process maps now (distinct files in /proc/self/maps); -1 where it cannot be read.
    static int mapped_shared_libraries();

private:
    /// Keeps the painter's pieces when they add up to more than ever before in the run.
    void note_kept(const scene_painter& painter);

    renderer_choice choice_;
    double start_wall_;
    double work_start_ = 0.0;
    double longest_gap_ = 0.0, longest_gap_in_play_ = 0.0;
    std::uint64_t prepared_frame_ = 0;
    double first_picture_ = 0.0, first_menu_ = -1.0, prepared_ = 0.0, first_menu_epoch_ = 0.0;
    int libraries_at_first_menu_ = -1;
    std::vector<double> frame_work_;
    // The painter's pieces when it held the most.
    std::vector<scene_painter::kept_piece> most_kept_;
    std::size_t most_kept_bytes_ = 0;
};

}  // namespace grumkin
