#pragma once

#include "platform/component.h"
#include "platform/ui/color.h"

namespace grumkin {

/// A filled rectangle behind a panel or control, drawn in its object's layout rectangle.
class image final : public component {
public:
    explicit image(color c = colors::white) : color_(c) {}

    color fill() const { return color_; }
    void set_fill(color c) { color_ = c; }
    /// Rounded corners instead of square ones.
    bool rounded() const { return rounded_; }
    void set_rounded(bool r) { rounded_ = r; }
    /// An edge line in the outline colour around the fill.
    bool outline() const { return outline_; }
    void set_outline(bool o) { outline_ = o; }
    color outline_color() const { return outline_color_; }
    void set_outline_color(color c) { outline_color_ = c; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    /// A panel over other controls: the whole screen is dimmed by this colour under it
    /// (transparent: no dim).
    color dim_behind() const { return dim_; }
    void set_dim_behind(color c) { dim_ = c; }

private:
    color color_;
    bool rounded_ = false;
    bool outline_ = false;
    color outline_color_ = colors::black;
    bool enabled_ = true;
    color dim_ = colors::transparent;
};

}  // namespace grumkin
