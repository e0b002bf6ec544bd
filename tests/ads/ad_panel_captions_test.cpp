/*
 * Ends a game with the house ads as provider and checks the wording of the two panels that follow,
 * first the interstitial and then the video. Each part is read twice: its reading-order words must
 * equal the catalogue's text, and its label must show something without Latin letters. The same
 * two panels then serve to check what the keyboard focus calls their close control.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/ad_panel_captions.h"
#include "platform/house_ads/house_ads.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/label.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"
#include "tests/support/game_fixture.h"
#include "tests/support/house_panel.h"
#include "view/keyboard_focus.h"

namespace grumkin {
namespace {

/// The game's house ads as the app makes them: their panels speak the catalogue's Arabic.
class ad_panel_captions : public testing::game_fixture {
protected:
    house_ads ads{house_ads::default_video_seconds, arabic_ad_panel_texts()};

    // The provider is set before the game starts, so it is in place when the game's end asks for
    // ads. Raising the end flag by hand spares playing a game out, and the three frames after it
    // bring the first panel up.
    void SetUp() override {
        game_fixture::SetUp();
        set_ads_provider(&ads);
        start_game();
        settle(30);
        audioscript::loser_is = "b";
        audioscript::end_of_game = true;
        platform.step(3);
    }
    // The provider is a plain pointer to the fixture's own member, so it is cleared before that
    // member is destroyed.
    void TearDown() override { set_ads_provider(nullptr); }

    house_creative* panel() { return testing::shown_panel(platform); }
    /// The reading-order text of the panel's part `part` ("tag", "body", "countdown"), and what its label shows.
    std::pair<std::string, std::string> part(const char* part) {
        // Parts are found by object name: the panel's own name, an underscore and the part. A part
        // that is not found comes back as a readable note, so the comparison fails with a message
        // instead of a crash.
        const game_object* o = platform.current().find((panel()->object().name() + "_" + part).c_str());
        if (!o) return {"(no " + std::string(part) + ")", ""};
        const auto* words = o->get_component<ArabicText>();
        return {words ? words->Text : "(no ArabicText)", o->get_component<label>()->text()};
    }
    static std::string text(ui_text_id id) { return std::string(arabic_ui_text(id)); }
};

// Digits and signs do not count, so a countdown with a number in it still passes.
bool has_latin_letter(const std::string& s) {
    for (const char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

TEST_F(ad_panel_captions, both_panels_and_the_countdown_speak_arabic_shaped_on_their_labels) {
    ASSERT_NE(panel(), nullptr);
    struct expected {
        const char* part;
        std::string words;
    };
    const expected interstitial[] = {{"tag", text(ui_text_id::interstitial_ad)}, {"body", text(ui_text_id::ad_thanks)}};
    for (const expected& e : interstitial) {
        SCOPED_TRACE(std::string("interstitial ") + e.part);
        const auto [words, shown] = part(e.part);
        EXPECT_EQ(words, e.words);
        EXPECT_FALSE(shown.empty()) << "shaped on the label";
        EXPECT_FALSE(has_latin_letter(shown)) << shown;
    }
    testing::close_shown_panel(platform);
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(panel()->countdown, nullptr) << "the video";
    platform.step();
    std::string countdown = text(ui_text_id::ad_reward_in);
    // The placeholder "{seconds}" is 9 characters long. One frame into the video the countdown
    // still reads 5.
    countdown.replace(countdown.find("{seconds}"), 9, "5");
    const expected video[] = {{"tag", text(ui_text_id::interstitial_ad)},
                              {"body", text(ui_text_id::rewarded_ad)},
                              {"countdown", countdown}};
    for (const expected& e : video) {
        SCOPED_TRACE(std::string("video ") + e.part);
        const auto [words, shown] = part(e.part);
        EXPECT_EQ(words, e.words);
        EXPECT_FALSE(shown.empty());
        EXPECT_FALSE(has_latin_letter(shown)) << shown;
    }
    // 5.5 * 60 = 330 frames, enough to run the countdown out, after which its words change to the
    // reward message.
    platform.step(static_cast<int>(5.5f * 60));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(part("countdown").first, text(ui_text_id::ad_reward_earned));
    EXPECT_FALSE(has_latin_letter(part("countdown").second));
}

TEST_F(ad_panel_captions, the_keys_focus_names_the_close_control_in_words_not_by_its_sign) {
    for (int shown = 0; shown < 2; ++shown) {  // the interstitial, then the video
        ASSERT_NE(panel(), nullptr);
        // The item is made by hand with only its name filled in, so the words must be found from
        // that name.
        focus_item close;
        close.name = panel()->object().name() + "_close";
        EXPECT_EQ(keyboard_focus::words_for(platform.current(), close), text(ui_text_id::close));
        testing::close_shown_panel(platform);
        platform.step();
    }
}

}  // namespace
}  // namespace grumkin
