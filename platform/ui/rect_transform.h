#pragma once

#include "platform/component.h"
#include "platform/ui/vec2.h"

namespace grumkin {

/// The layout rectangle of a UI object. Its size follows the size setting; on an axis where the
/// anchors are apart, the rectangle stretches over that share of its parent rectangle (the screen
/// for a rectangle without one) and the size setting is added to the anchored share.
class rect_transform final : public component {
public:
    explicit rect_transform(vec2 size_delta = {}) : size_delta_(size_delta) {}

    /// The size setting: the size itself on a fixed axis, relative to the anchored area on a stretched one.
    vec2 size_delta() const { return size_delta_; }
    void set_size_delta(vec2 d) { size_delta_ = d; }

    /// Anchors as fractions of the parent rectangle; both (0.5, 0.5) by default, a fixed size.
    vec2 anchor_min() const { return anchor_min_; }
    vec2 anchor_max() const { return anchor_max_; }
    void set_anchors(vec2 min, vec2 max) {
        anchor_min_ = min;
        anchor_max_ = max;
    }

    /// The rectangle of the nearest ancestor that has one; nullptr when no ancestor has.
    rect_transform* parent_rect() const;

    /// The laid-out size in pixels, never negative.
    vec2 size() const;
    float width() const { return size().x; }

private:
    vec2 size_delta_;
    vec2 anchor_min_{0.5f, 0.5f};
    vec2 anchor_max_{0.5f, 0.5f};
};

}  // namespace grumkin
