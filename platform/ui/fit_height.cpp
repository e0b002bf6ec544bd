/*
 * Splits a column into row heights, which stay fixed, and the spaces between, which shrink by one
 * common factor. The rows' positions are measured once as the full layout; each later pass derives
 * new positions from those stored numbers.
 */
#include "platform/ui/fit_height.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"

namespace grumkin {

void fit_height::add_row(rect_transform& row) {
    added_.push_back(&row);
    measured_ = false;
}

void fit_height::measure_rows() {
    rows_.clear();
    rows_height_ = 0;
    // Rows that share a top (two controls in turn in one place) count once.
    std::vector<std::pair<float, float>> bands;  // top, height
    for (const rect_transform* r : added_) {
        const float top = r->anchored_position().y, h = r->size_delta().y;
        if (std::none_of(bands.begin(), bands.end(), [&](const auto& b) { return b.first == top; })) bands.push_back({top, h});
    }
    for (const auto& b : bands) rows_height_ += b.second;
    for (rect_transform* r : added_) {
        const float top = r->anchored_position().y;
        float above = 0;
        // The small tolerance lets a row that touches this one's top count as above it despite
        // float rounding.
        for (const auto& b : bands)
            if (b.first + b.second <= top + 0.01f) above += b.second;
        rows_.push_back({r, above, top - above});
    }
    measured_ = true;
}

void fit_height::apply() {
    auto* r = object().get_component<rect_transform>();
    if (!r) return;
    // Measuring on every pass would take already shrunk spaces for the full ones, as the loop
    // below overwrites the positions.
    if (!measured_) measure_rows();
    const rect_transform* parent = r->parent_rect();
    const float room = (parent ? parent->size().y : safe_screen_rect().h) - 2 * margin_;
    const float h = std::max(std::min(height_, room), rows_height_);
    r->set_size_delta({r->size_delta().x, h});
    const float spaces = height_ - rows_height_;
    // With height 400, rows of 300 and room for 350, the share is 50 / 100 = 0.5.
    const float share = spaces > 0 ? std::clamp((h - rows_height_) / spaces, 0.0f, 1.0f) : 1.0f;
    for (const row& w : rows_) w.r->set_anchored_position({w.r->anchored_position().x, w.heights_above + w.spaces_above * share});
}

}  // namespace grumkin
