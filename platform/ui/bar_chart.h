#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ui/color.h"

namespace grumkin {

/// A small bar chart in its object's layout rectangle: a base line along the bottom and, in `slots`
/// equal places along it, bars rising by their share of the height. A bar is either filled or drawn
/// as an outline, so two kinds of bar differ by more than their colour.
class bar_chart final : public component {
public:
    struct bar {
        /// Of the chart's height, 0 to 1; a bar of 0 still shows as a sliver on the base line.
        float share = 0.0f;
        color fill = colors::black;
        /// Drawn as an edge in `fill` around a pale inside, not filled.
        bool hollow = false;
        bool operator==(const bar&) const = default;
    };

    /// The bars in order, from the chart's start: its right end when `right_to_left`, else its left.
    void set_bars(std::vector<bar> bars, int slots, bool right_to_left) {
        bars_ = std::move(bars);
        slots_ = slots > 0 ? slots : 1;
        right_to_left_ = right_to_left;
        ++version_;
    }
    const std::vector<bar>& bars() const { return bars_; }
    int slots() const { return slots_; }
    bool right_to_left() const { return right_to_left_; }
    color axis() const { return axis_; }
    void set_axis(color c) {
        axis_ = c;
        ++version_;
    }
    /// Changes with every change of what the chart shows.
    std::uint64_t version() const { return version_; }

private:
    std::vector<bar> bars_;
    int slots_ = 1;
    bool right_to_left_ = false;
    color axis_ = colors::black;
    std::uint64_t version_ = 0;
};

}  // namespace grumkin
