#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/ui/color.h"
#include "platform/ui/text_layout.h"

namespace grumkin {

/// Where a label's lines sit in its layout rectangle.
enum class text_align { left, center, right };
enum class vertical_align { top, middle, bottom };

/// A text label of the UI toolkit. It lays its text out in the width of its object's layout
/// rectangle (unbounded without one) when the canvases are updated (`force_update_canvases`).
class label : public component {
public:
    explicit label(std::string text = {}, int font_size = 14) : text_(std::move(text)), font_size_(font_size) {}
    ~label() override;

    const std::string& text() const { return text_; }
    void set_text(std::string t) {
        text_ = std::move(t);
        ++text_version_;
    }
    int font_size() const { return font_size_; }
    void set_font_size(int s) { font_size_ = s; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    color text_color() const { return color_; }
    void set_text_color(color c) { color_ = c; }
    /// Each line's place across the rectangle; centred by default.
    text_align alignment() const { return align_; }
    void set_alignment(text_align a) { align_ = a; }
    /// The block of lines' place from top to bottom; centred by default.
    vertical_align vertical_alignment() const { return valign_; }
    void set_vertical_alignment(vertical_align a) { valign_ = a; }

    /// The lines of the last layout update; empty before the first. Their `start_index` is a byte
    /// offset into `text()`. Disabled labels are laid out too, so their lines are ready when they show.
    const std::vector<text_line>& lines() const { return lines_; }
    /// Lays the text out now, unless text, font size, width and metrics are as at the last layout.
    void update_layout();

    void awake() override;

private:
    friend void force_update_canvases();

    std::string text_;
    int font_size_;
    bool enabled_ = true;
    color color_ = colors::black;
    text_align align_ = text_align::center;
    vertical_align valign_ = vertical_align::middle;

    std::uint64_t text_version_ = 0;
    std::vector<text_line> lines_;
    bool laid_out_ = false;
    std::uint64_t laid_out_version_ = 0;
    int laid_out_font_size_ = 0;
    float laid_out_width_ = 0.0f;
    std::uint64_t laid_out_metrics_ = 0;

    // Every label on an object is on one process-wide list, for the canvas update.
    bool listed_ = false;
    label* prev_ = nullptr;
    label* next_ = nullptr;
    static inline label* first_ = nullptr;
};

}  // namespace grumkin
