#include "platform/ui/text_layout.h"

#include "platform/ui/utf8.h"

namespace grumkin {

void lay_out_text(std::string_view text, int font_size, float max_width, const text_metrics& metrics,
                  std::vector<text_line>& lines) {
    lines.clear();
    const bool wrap = max_width > 0.0f;

    std::size_t line_start = 0;
    float line_width = 0.0f;         // everything on the line so far, trailing blanks included
    float content_width = 0.0f;      // without trailing blanks
    std::size_t break_at = 0;        // start of the word after the line's last blanks; 0: none yet
    float width_before_break = 0.0f; // content width of the line up to those blanks
    float width_after_break = 0.0f;  // width of the word from `break_at` to here
    bool after_blank = false;

    const auto new_line = [&](std::size_t start, float carried_width) {
        line_start = start;
        line_width = content_width = width_after_break = carried_width;
        break_at = 0;
        after_blank = false;
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        const utf8_char c = decode_utf8(text, pos);
        if (c.code_point == U'\n') {
            lines.push_back({line_start, content_width});
            pos += c.length;
            new_line(pos, 0.0f);
            continue;
        }
        const float advance = metrics.advance(c.code_point, font_size);
        if (c.code_point == U' ') {
            // Blanks may hang past the edge, so a wrapped line never starts with one.
            line_width += advance;
            after_blank = true;
            pos += c.length;
            continue;
        }
        if (after_blank) {
            break_at = pos;
            width_before_break = content_width;
            width_after_break = 0.0f;
            after_blank = false;
        }
        if (wrap && pos > line_start && line_width + advance > max_width) {
            if (break_at > line_start) {
                lines.push_back({line_start, width_before_break});
                new_line(break_at, width_after_break);
            }
            if (pos > line_start && line_width + advance > max_width) {
                lines.push_back({line_start, content_width});
                new_line(pos, 0.0f);
            }
        }
        line_width += advance;
        content_width = line_width;
        width_after_break += advance;
        pos += c.length;
    }
    lines.push_back({line_start, content_width});
}

std::vector<text_line> lay_out_text(std::string_view text, int font_size, float max_width,
                                    const text_metrics& metrics) {
    std::vector<text_line> lines;
    lay_out_text(text, font_size, max_width, metrics, lines);
    return lines;
}

}  // namespace grumkin
