#pragma once

#include <cstdint>

namespace grumkin {

/// How wide characters are in a font, for line layout.
class text_metrics {
public:
    virtual ~text_metrics() = default;
    /// Horizontal advance of `cp` at `font_size`, in pixels.
    virtual float advance(char32_t cp, int font_size) const = 0;
};

/// Every code point is `font_size * ratio` wide: the headless metric, easy to reason about in tests.
class fixed_width_metrics final : public text_metrics {
public:
    static constexpr float ratio = 0.5f;
    float advance(char32_t, int font_size) const override { return static_cast<float>(font_size) * ratio; }
};

/// The metrics that label layout uses, process-wide; the fixed-width ones until a font backend is set.
const text_metrics& current_text_metrics();
/// The metrics are not owned; nullptr restores the fixed-width ones. Labels lay out again on their next update.
void set_text_metrics(const text_metrics* metrics);
/// Changes whenever the metrics are replaced, so cached layouts know they are stale.
std::uint64_t text_metrics_generation();

}  // namespace grumkin
