/*
 * Checks the Arabic interface texts entry by entry: unique key, lookup by id, valid UTF-8, and
 * letters that the FriBidi shaper turns into presentation forms.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/fribidi/fribidi_shaper.h"
#include "platform/ui/utf8.h"
#include "text/ui_texts.h"

namespace grumkin {
namespace {

TEST(ui_texts_test, every_label_has_arabic_text_that_shapes_entirely_into_presentation_forms) {
    fribidi_shaper shaper;
    std::set<std::string_view> keys;
    for (const auto& e : ui_text_catalogue()) {
        EXPECT_TRUE(keys.insert(e.key).second) << "duplicate key " << e.key;
        EXPECT_EQ(arabic_ui_text(e.id), e.arabic) << e.key;
        // Stops the test before malformed bytes reach the shaper and the decoding loop, which
        // advances by the decoded length.
        ASSERT_TRUE(is_valid_utf8(e.arabic)) << e.key;

        const std::string shaped = shaper.shape(e.arabic, {});
        int letters = 0;
        for (std::size_t pos = 0; pos < shaped.size();) {
            const utf8_char c = decode_utf8(shaped, pos);
            pos += c.length;
            // The hamza joins nothing and keeps its own code point; every other letter takes a form.
            EXPECT_FALSE(c.code_point >= 0x0622 && c.code_point <= 0x064A && c.code_point != 0x0640)
                << e.key << ": letter U+" << std::hex << static_cast<unsigned>(c.code_point) << " left unshaped";
            letters += c.code_point >= 0xFE70 && c.code_point <= 0xFEFC;
        }
        EXPECT_GT(letters, 0) << e.key;
    }
    // The expected count comes from ad_reward_earned, so adding a catalogue entry for an id after
    // it makes the sizes differ until this line names the new last id.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(ui_text_id::ad_reward_earned) + 1);
}

}  // namespace
}  // namespace grumkin
