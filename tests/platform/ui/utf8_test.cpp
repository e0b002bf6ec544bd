/*
 * Decodes byte strings to the end and compares the code point, byte length and well-formed flag of
 * each character. decode_all walks a string by the lengths decode_utf8 reports, and describe turns
 * the result into text for the comparison. The last test covers validity and encoding, then feeds
 * encoded bytes back through decode_all.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/utf8.h"

namespace grumkin {
namespace {

struct decode_case {
    const char* name;
    std::string bytes;
    std::vector<utf8_char> expected;
};

// Both sides are compared as text, so a failed case prints readable code points, lengths and
// flags.
std::string describe(const std::vector<utf8_char>& chars) {
    std::ostringstream os;
    for (const auto& c : chars)
        os << "{U+" << std::hex << static_cast<unsigned long>(c.code_point) << std::dec << ", " << c.length << ", "
           << (c.well_formed ? "ok" : "bad") << "} ";
    return os.str();
}

std::vector<utf8_char> decode_all(const std::string& s) {
    std::vector<utf8_char> out;
    // The step runs after the push, so out.back() is the character just decoded. Its length must
    // be at least 1, or the loop would not end. An empty string gives an empty vector.
    for (std::size_t pos = 0; pos < s.size(); pos += out.back().length) out.push_back(decode_utf8(s, pos));
    return out;
}

// One byte that cannot be part of a character, replaced on its own.
constexpr utf8_char bad1{replacement_character, 1, false};

// The expected lengths show how much of a bad sequence is replaced at once. E2 82 is a correct
// start of a three-byte character, so it becomes one replacement of length 2. In E0 80 80 the
// second byte may not follow E0, so each byte is replaced alone. The literals are split before "A"
// because a hex escape would take the A as another digit.
TEST(utf8_test, decodes_every_byte_into_exactly_one_character_replacing_ill_formed_sequences) {
    const std::vector<decode_case> cases = {
        {"ascii", "A", {{U'A', 1, true}}},
        {"two bytes", "\xC3\xA9", {{0xE9, 2, true}}},
        {"arabic letter", "\xD8\xA8", {{0x0628, 2, true}}},
        {"three bytes", "\xEF\xBB\xBB", {{0xFEFB, 3, true}}},
        {"four bytes", "\xF0\x9F\x98\x80", {{0x1F600, 4, true}}},
        {"real replacement character", "\xEF\xBF\xBD", {{0xFFFD, 3, true}}},
        {"overlong two-byte lead", "\xC0\x80", {bad1, bad1}},
        {"overlong three-byte", "\xE0\x80\x80", {bad1, bad1, bad1}},
        {"surrogate", "\xED\xA0\x80", {bad1, bad1, bad1}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {bad1, bad1, bad1, bad1}},
        {"lone continuation", "\x80" "A", {bad1, {U'A', 1, true}}},
        {"invalid lead", "\xFF", {bad1}},
        {"truncated at end", "\xE2\x82", {{replacement_character, 2, false}}},
        {"truncated before ascii", "\xE2\x82" "A", {{replacement_character, 2, false}, {U'A', 1, true}}},
        {"truncated four-byte", "\xF0\x9F\x98", {{replacement_character, 3, false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(decode_all(c.bytes)), describe(c.expected)) << c.name;
}

TEST(utf8_test, validity_and_encoding_round_trip) {
    EXPECT_TRUE(is_valid_utf8(""));
    // U+FFFD written out in the text is valid, so finding that code point is no sign of ill-formed
    // input.
    EXPECT_TRUE(is_valid_utf8("\xD8\xA8 \xEF\xBF\xBD \xF0\x9F\x98\x80"));
    EXPECT_FALSE(is_valid_utf8("\xD8"));
    EXPECT_FALSE(is_valid_utf8("ab\xED\xA0\x80"));

    std::string s;
    for (char32_t cp : {char32_t{0x41}, char32_t{0x7FF}, char32_t{0x0628}, char32_t{0xFEFB}, char32_t{0x10FFFF}})
        append_utf8(s, cp);
    // The five code points take 1 + 2 + 2 + 3 + 4 = 12 bytes. 0x7FF is the largest that fits two
    // bytes, and 0x10FFFF is the largest there is.
    const auto back = decode_all(s);
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[1].code_point, 0x7FFu);
    EXPECT_EQ(back[4].code_point, 0x10FFFFu);

    std::string bad;
    // A surrogate and a number above U+10FFFF have no UTF-8 form, so each is written as the three
    // bytes of U+FFFD.
    append_utf8(bad, 0xD800);
    append_utf8(bad, 0x110000);
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace grumkin
