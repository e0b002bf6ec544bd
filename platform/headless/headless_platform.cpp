/*
 * Runs the shared engine by hand, frame by frame at a fixed duration.
 */
#include "platform/headless/headless_platform.h"

namespace grumkin {

headless_platform::headless_platform(float frame_seconds) : frame_seconds_(frame_seconds) {
    engine::get().reset();
    engine::get().set_log_sink(&log_);
}

headless_platform::~headless_platform() {
    engine::get().reset();
}

void headless_platform::step(int frames) {
    for (int i = 0; i < frames; ++i) engine::get().frame(frame_seconds_);
}

void headless_platform::run_for(double game_seconds) {
    engine& e = engine::get();
    // The small slack keeps rounding in the summed frame times from costing one frame more than
    // asked.
    const double end = e.time() + game_seconds - 1e-6;
    while (e.time() < end && e.time_scale() > 0.0f) e.frame(frame_seconds_);
}

}  // namespace grumkin
