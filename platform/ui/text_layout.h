#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/ui/text_metrics.h"

namespace grumkin {

/// One laid-out line of a text.
struct text_line {
    /// Byte offset of the line's first character in the UTF-8 text; always at a character boundary
    /// (ill-formed bytes count as characters of their own, as `decode_utf8` reads them).
    std::size_t start_index = 0;
    /// Width of the line without the blanks it ends with.
    float width = 0.0f;
};

/// Breaks `text` into lines: at every line feed, and where a line would grow wider than `max_width`,
/// before the word that does not fit (the blanks in front of it stay at the end of the line it
/// leaves). A word wider than a whole line is broken between characters. A `max_width` that is not
/// positive breaks at line feeds only. Always at least one line: empty text has one empty line.
std::vector<text_line> lay_out_text(std::string_view text, int font_size, float max_width,
                                    const text_metrics& metrics);

/// The same, into `lines`, reusing its storage.
void lay_out_text(std::string_view text, int font_size, float max_width, const text_metrics& metrics,
                  std::vector<text_line>& lines);

}  // namespace grumkin
