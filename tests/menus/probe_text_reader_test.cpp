/*
 * Checks that the probe's text reader turns a body arriving in arbitrary pieces into the same
 * UTF-8 text of 80 characters. Bytes go in through feed until it reports that the reader is full,
 * then finish settles an incomplete sequence and pads with NULs, and text gives the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/probe_text_reader.h"

namespace grumkin {
namespace {

// cut must be at least 1, or the loop would never advance. substr shortens the last piece to what
// remains.
std::string read_in_pieces(const std::string& body, std::size_t cut) {
    probe_text_reader reader;
    for (std::size_t at = 0; at < body.size(); at += cut)
        if (reader.feed(std::string_view(body).substr(at, cut))) break;
    reader.finish();
    return reader.text();
}

TEST(probe_text_reader_test, gives_the_same_text_wherever_the_body_is_cut) {
    struct reader_case {
        const char* name;
        std::string body;
        std::string expected;
    };
    const std::string nul(80, '\0');
    // Padding counts characters, not bytes: four two-byte letters leave 76 NULs. Literals are
    // split after some hex escapes because a following b or A would be read as another hex digit.
    const std::vector<reader_case> cases = {
        {"ascii", "success\n", "success\n" + nul.substr(8)},
        {"two-byte letters", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85" + nul.substr(4)},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80!", "\xE2\x82\xAC\xF0\x9F\x98\x80!" + nul.substr(3)},
        {"stray continuation", "a\x80" "b", "a\xEF\xBF\xBD" "b" + nul.substr(3)},
        {"sequence broken by ascii", "\xE2\x82" "A", "\xEF\xBF\xBD" "A" + nul.substr(2)},
        {"sequence cut by the body's end", "ok\xF0\x9F\x98", "ok\xEF\xBF\xBD" + nul.substr(3)},
        {"invalid lead byte", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" + nul.substr(2)},
    };
    for (const auto& c : cases) {
        for (std::size_t cut = 1; cut <= c.body.size(); ++cut) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(cut));
            EXPECT_EQ(read_in_pieces(c.body, cut), c.expected);
        }
    }
}

TEST(probe_text_reader_test, is_full_at_80_characters_and_takes_nothing_after) {
    probe_text_reader reader;
    EXPECT_FALSE(reader.feed(std::string(79, 'a')));
    EXPECT_EQ(reader.characters(), 79u);
    // The 80th character is the first of a two-byte letter split across pieces.
    EXPECT_FALSE(reader.feed("\xC3"));
    // The lone lead byte counted for nothing; \xA9 completes character 80, and "after" is dropped.
    EXPECT_TRUE(reader.feed("\xA9" "after"));
    EXPECT_TRUE(reader.feed("more"));
    reader.finish();
    EXPECT_EQ(reader.text(), std::string(79, 'a') + "\xC3\xA9");
}

}  // namespace
}  // namespace grumkin
