#pragma once

#include <string>
#include <utility>

#include "platform/component.h"

namespace grumkin {

/// A text label of the UI toolkit.
class label : public component {
public:
    explicit label(std::string text = {}, int font_size = 14) : text_(std::move(text)), font_size_(font_size) {}

    const std::string& text() const { return text_; }
    void set_text(std::string t) { text_ = std::move(t); }
    int font_size() const { return font_size_; }
    void set_font_size(int s) { font_size_ = s; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }

private:
    std::string text_;
    int font_size_;
    bool enabled_ = true;
};

}  // namespace grumkin
