#pragma once

#include <vector>

#include "platform/component.h"

namespace grumkin {

class rect_transform;

/// Keeps a panel of a fixed height inside its parent's height (the screen's safe part for a root
/// panel): at its own height where that fits, else as high as the parent less `margin` at top and
/// bottom, never lower than its rows. Its rows (pinned by their tops) keep their own heights; the
/// spaces above and between them shrink in proportion. So a short safe area (a home bar on a
/// phone) makes a column tighter rather than its controls smaller.
class fit_height final : public component {
public:
    fit_height(float height, float margin) : height_(height), margin_(margin) {}

    /// A row of the panel, pinned by its top at its current anchored position.
    void add_row(rect_transform& row);

    void start() override { apply(); }
    void update() override { apply(); }
    /// Lays the panel and its rows out for the parent's height now.
    void apply();

private:
    struct row {
        rect_transform* r;
        float heights_above;  // of the rows wholly above it
        float spaces_above;   // at the panel's own height
    };
    void measure_rows();

    float height_;
    float margin_;
    std::vector<rect_transform*> added_;
    std::vector<row> rows_;
    float rows_height_ = 0;
    bool measured_ = false;
};

}  // namespace grumkin
