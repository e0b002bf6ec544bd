/*
 * Feeds strings to lay_out_text with fixed-width metrics and checks where the lines start and how
 * wide they are. The starts helper reduces a layout to the byte index at which each line begins,
 * and the table of cases compares those indices. The second test reads the widths and the line
 * counts straight from the layout. Widths are written as n * ch, so a limit can be read as the
 * number of characters that fit at font size 10.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_layout.h"

namespace grumkin {
namespace {

// Font size 10 with the fixed-width metrics: every character is 5 pixels wide.
constexpr int font = 10;
constexpr float ch = 5.0f;

std::vector<std::size_t> starts(const std::string& text, float width) {
    std::vector<std::size_t> out;
    for (const auto& l : lay_out_text(text, font, width, fixed_width_metrics{})) out.push_back(l.start_index);
    return out;
}

struct layout_case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::size_t> starts;
};

TEST(text_layout_test, breaks_before_the_word_that_does_not_fit_and_at_line_feeds) {
    // Starts are byte indices while widths count characters. "ab  cd" at three characters fits
    // "ab" and one blank, the second blank hangs, and "cd" starts at 4. Two two-byte letters and a
    // blank fill 2 + 2 + 1 bytes, so the next word starts at 5.
    const std::vector<layout_case> cases = {
        {"empty text has one line", "", 100, {0}},
        {"fits", "abc def", 100, {0}},
        {"exact fit", "abc def", 7 * ch, {0}},
        {"blank hangs past the edge", "abc def", 4 * ch, {0, 4}},
        {"three words", "abc def ghi", 7 * ch, {0, 8}},
        {"two blanks stay on the first line", "ab  cd", 3 * ch, {0, 4}},
        {"long word broken between characters", "abcdefgh", 3 * ch, {0, 3, 6}},
        {"long word after a short one", "ab cdefgh", 3 * ch, {0, 3, 6}},
        {"leading blanks", "  ab", 2 * ch, {0, 2}},
        {"line feed", "ab\ncd", 100, {0, 3}},
        {"trailing line feed leaves an empty line", "ab\n", 100, {0, 3}},
        {"no width: line feeds only", "abc def\nghi", 0, {0, 8}},
        {"negative width", "abc def", -5, {0}},
        {"two-byte letters count once each", "\xD8\xA8\xD8\xA8 \xD8\xA8\xD8\xA8", 2 * ch, {0, 5}},
        {"presentation forms take three bytes", "\xEF\xBA\x90\xEF\xBA\x91 \xEF\xBA\x8F", 2 * ch, {0, 7}},
        {"ill-formed bytes are characters", "\xFF\xFF \xFF", 2 * ch, {0, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(starts(c.text, c.width), c.starts) << c.name;
}

TEST(text_layout_test, line_widths_leave_out_trailing_blanks_and_follow_the_font_size) {
    // At four characters "abc" and one blank fit and the second blank hangs. Neither blank counts,
    // so the first line is 3 * ch wide.
    const auto lines = lay_out_text("abc  def", font, 4 * ch, fixed_width_metrics{});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].width, 3 * ch);
    EXPECT_EQ(lines[1].width, 3 * ch);

    // Twice the font, half as many characters per line.
    EXPECT_EQ(lay_out_text("abc def", font, 8 * ch, fixed_width_metrics{}).size(), 1u);
    // The limit is 40 pixels. At size 20 a character takes 10, so four fit and the seven of "abc
    // def" need a second line.
    EXPECT_EQ(lay_out_text("abc def", 2 * font, 8 * ch, fixed_width_metrics{}).size(), 2u);
}

}  // namespace
}  // namespace grumkin
