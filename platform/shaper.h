#pragma once

#include <string>
#include <string_view>

namespace grumkin {

struct shape_options {
    /// Keep the Arabic diacritics (tashkeel); otherwise they are removed.
    bool show_tashkeel = false;
    /// Write the digits 0-9 as Eastern Arabic digits (U+0660..U+0669).
    bool hindu_digits = false;
};

/// Turns Arabic text in reading order into text ready for a renderer that neither joins letters
/// nor reorders: letters in their contextual presentation forms, mandatory ligatures formed, and
/// each line in visual order, left to right on screen, as the bidirectional algorithm with a
/// right-to-left base direction orders it (Latin words and numbers keep their own order).
/// Line feeds and carriage returns stay where they were, so lines keep their order; the output
/// holds no zero-width or bidi control characters. Ill-formed UTF-8 reads as U+FFFD.
class arabic_shaper {
public:
    virtual ~arabic_shaper() = default;
    virtual std::string shape(std::string_view text, shape_options options) = 0;
};

/// The shaper that Arabic labels use; nullptr until the application (or a test) installs one.
arabic_shaper* installed_arabic_shaper();
/// Not owned; nullptr uninstalls.
void install_arabic_shaper(arabic_shaper* shaper);

}  // namespace grumkin
