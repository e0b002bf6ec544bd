/*
 * Holds the process-wide choice of text metrics and a counter that tells cached layouts when it
 * was set.
 */
#include "platform/ui/text_metrics.h"

namespace grumkin {

namespace {

const fixed_width_metrics fixed_width{};
const text_metrics* current_ = nullptr;
std::uint64_t generation_ = 0;

}  // namespace

const text_metrics& current_text_metrics() { return current_ ? *current_ : fixed_width; }

void set_text_metrics(const text_metrics* metrics) {
    current_ = metrics;
    // Counts even when the same pointer is set again.
    ++generation_;
}

std::uint64_t text_metrics_generation() { return generation_; }

}  // namespace grumkin
