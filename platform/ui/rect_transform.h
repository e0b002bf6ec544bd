#pragma once

#include "platform/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

/// The layout rectangle of a UI object. Its size follows the size setting; on an axis where the
/// anchors are apart, the rectangle stretches over that share of its parent rectangle (the screen's
/// safe part for a rectangle without one) and the size setting is added to the anchored share.
///
/// Placement, in layout points with y down: anchors (0, 0) are the parent's top-left corner and
/// (1, 1) its bottom-right. The pivot (a fraction of this rectangle, its centre by default) sits at
/// the point the anchors give for it, moved by the anchored position.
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

    /// Offset of the pivot from its anchored point, in layout points (y down).
    vec2 anchored_position() const { return anchored_position_; }
    void set_anchored_position(vec2 p) { anchored_position_ = p; }
    /// The point of this rectangle that is placed, as fractions of its size; (0.5, 0.5) by default.
    vec2 pivot() const { return pivot_; }
    void set_pivot(vec2 p) { pivot_ = p; }

    /// Where the rectangle lies on the screen, through its parents; a rectangle without a parent
    /// rectangle lies in the screen's safe part (`safe_screen_rect`), clear of a notch or a home bar.
    rect screen_rect() const;

    /// The rectangle of the nearest ancestor that has one; nullptr when no ancestor has.
    rect_transform* parent_rect() const;

    /// The laid-out size in pixels, never negative.
    vec2 size() const;
    float width() const { return size().x; }

private:
    vec2 size_delta_;
    vec2 anchor_min_{0.5f, 0.5f};
    vec2 anchor_max_{0.5f, 0.5f};
    vec2 anchored_position_{};
    vec2 pivot_{0.5f, 0.5f};
};

}  // namespace grumkin
