/*
 * Feeds logical-order UTF-8 text to the shaper and compares the result with presentation forms in
 * visual order. A table covers joining, ligatures, diacritics, digits, mixed directions, line
 * breaks and removed marks. A second test gives up exact output and checks what must hold even for
 * broken input: valid UTF-8 and none of the listed invisible marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fribidi/fribidi_shaper.h"
#include "platform/ui/utf8.h"

namespace grumkin {
namespace {

// One row of the table; name appears in the failure message, since the Arabic texts are hard to
// tell apart there.
struct shape_case {
    const char* name;
    std::string in;
    shape_options options;
    std::string out;
};

constexpr shape_options plain{};
// The first flag keeps diacritics, the second turns western digits into eastern Arabic ones. With
// neither set, diacritics are removed and digits stay.
constexpr shape_options tashkeel{true, false};
constexpr shape_options digits{false, true};

// Expected texts are written in visual order, left to right, as presentation forms.
TEST(fribidi_shaper_test, shapes_joins_and_orders_each_line) {
    // The letter typed first stands rightmost, so it comes last in the expected text: two behs
    // give the final form U+FE90 followed by the initial form U+FE91.
    const std::vector<shape_case> cases = {
        {"isolated beh", "ب", plain, "\uFE8F"},
        {"initial and final", "بب", plain, "\uFE90\uFE91"},
        {"medial", "ببب", plain, "\uFE90\uFE92\uFE91"},
        {"right-joining letters stand alone", "دار", plain, "\uFEAD\uFE8D\uFEA9"},
        {"lam-alef alone", "لا", plain, "\uFEFB"},
        {"lam-alef with hamza", "لأ", plain, "\uFEF7"},
        {"lam-alef joined from the right", "سلام", plain, "\uFEE1\uFEFC\uFEB3"},
        {"zero-width non-joiner splits and goes", "ب\u200Cب", plain, "\uFE8F\uFE8F"},
        {"diacritic removed", "بَ", plain, "\uFE8F"},
        {"diacritic kept after its letter", "بَ", tashkeel, "\uFE8F\u064E"},
        {"shadda and superscript alef removed", "هٰذَّا", plain, "\uFE8D\uFEAC\uFEEB"},
        {"lam-alef without its diacritic", "لَا", plain, "\uFEFB"},
        {"lam-alef still formed with a diacritic on the lam", "لَا", tashkeel, "\uFEFB\u064E"},
        {"western digits kept", "رقم 123", plain, "123 \uFEE2\uFED7\uFEAD"},
        {"eastern arabic digits", "رقم 123", digits, "\u0661\u0662\u0663 \uFEE2\uFED7\uFEAD"},
        {"latin and numbers keep their order", "مرحبا hello world 42", plain,
         "hello world 42 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"brackets mirrored", "(ب)", plain, "(\uFE8F)"},
        {"latin only", "abc", plain, "abc"},
        {"empty", "", plain, ""},
        {"blanks only", "   ", plain, "   "},
        {"lines keep their order", "ب\nد", plain, "\uFE8F\n\uFEA9"},
        {"carriage returns kept in place", "ب\r\nد\r\n", plain, "\uFE8F\r\n\uFEA9\r\n"},
        {"empty lines kept", "\n\nب\n", plain, "\n\n\uFE8F\n"},
        {"bidi marks and byte-order marks removed", "\u200Fب\u200E\uFEFF\u202Bد\u202C\u2067x\u2069", plain,
         "x\uFEA9\uFE8F"},
        {"ill-formed bytes become U+FFFD", "ب\xFF", plain, "\uFFFD\uFE8F"},
    };
    // One shaper serves the whole table, so state left over from one row would show up in the
    // next.
    fribidi_shaper shaper;
    for (const auto& c : cases) EXPECT_EQ(shaper.shape(c.in, c.options), c.out) << c.name;
}

TEST(fribidi_shaper_test, output_is_well_formed_without_invisible_controls_whatever_the_input) {
    fribidi_shaper shaper;
    // Mixes ill-formed bytes, including a character cut off at the end, with Arabic, Latin and
    // direction controls.
    const std::string nasty = "\xC0\x80\xED\xA0\x80لا\xF4\x90\x80\x80 \u202Eabc\u202A\u2066\xE2\x82";
    for (const shape_options o : {plain, tashkeel, digits}) {
        const std::string out = shaper.shape(nasty, o);
        EXPECT_TRUE(is_valid_utf8(out));
        for (const char* mark : {"\uFEFF", "\u200E", "\u200F", "\u202A", "\u202E", "\u2066"})
            EXPECT_EQ(out.find(mark), std::string::npos) << mark;
    }
}

}  // namespace
}  // namespace grumkin
