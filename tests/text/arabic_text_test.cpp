/*
 * Checks ArabicText, which has its Text shaped, breaks it into lines and writes them to the label
 * on the same object. `build` loads a scene with a label of known width and steps one frame; the
 * tests then read the label and the number of shaper calls. Expected strings come from a second
 * shaper, `reference`, so that working them out does not disturb the count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/utf8.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

// FriBidi, counted.
struct counting_shaper final : arabic_shaper {
    fribidi_shaper real;
    int calls = 0;
    std::string shape(std::string_view text, shape_options options) override {
        ++calls;
        return real.shape(text, options);
    }
};

// Font size 10: every character is 5 pixels wide. The label stretches over its panel, so its
// size setting starts at (0, 0) and small changes of it are exact in single precision.
constexpr float ch = 5.0f;

struct arabic_text_fixture : ::testing::Test {
    headless_platform platform;
    counting_shaper shaper;
    fribidi_shaper reference;

    void SetUp() override {
        set_screen_size(800, 600);
        install_arabic_shaper(&shaper);
    }
    // The installed shaper is a pointer to a member of the fixture, so it has to be taken out
    // before the fixture is destroyed.
    void TearDown() override { install_arabic_shaper(nullptr); }

    void build(std::string text, float width, shape_options flags = {}) {
        // The function holds copies of the arguments, so it does not depend on them when the
        // engine runs it. `build` may be called several times in a test, and each call loads the
        // scene afresh.
        platform.eng().register_scene("s", [=](scene& s) {
            auto& canvas = s.create_object("canvas");
            canvas.add_component<rect_transform>().set_anchors({0, 0}, {1, 1});
            auto& panel = s.create_object("panel", &canvas);
            panel.add_component<rect_transform>(vec2{width, 100});
            // "other" has a rectangle as large as the panel's and "plain" has none; they are there
            // for the tests that move the label under a new parent.
            s.create_object("other", &canvas).add_component<rect_transform>(vec2{width, 100});
            s.create_object("plain", &panel);
            auto& o = s.create_object("label", &panel);
            o.add_component<rect_transform>().set_anchors({0, 0}, {1, 1});
            // This text is in no expected result, so a component that never writes is noticed,
            // even where the label should end up empty.
            o.add_component<label>("before", 10);
            auto& a = o.add_component<ArabicText>();
            a.Text = text;
            a.ShowTashkeel = flags.show_tashkeel;
            a.UseHinduNumbers = flags.hindu_digits;
        });
        platform.eng().load_scene("s");
        platform.step();
    }
    game_object& obj(const char* name) { return *platform.current().find(name); }
    label& lbl() { return *obj("label").get_component<label>(); }
    ArabicText& arabic() { return *obj("label").get_component<ArabicText>(); }
    rect_transform& rect(const char* name) { return *obj(name).get_component<rect_transform>(); }
    std::string shaped(std::string_view s) { return reference.shape(s, {}); }
};

TEST_F(arabic_text_fixture, empty_text_empties_the_label_without_shaping) {
    build("", 200);
    EXPECT_EQ(lbl().text(), "");
    EXPECT_EQ(shaper.calls, 0);
}

struct fix_case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;  // each in reading order, shaped by the test's reference
};

TEST_F(arabic_text_fixture, fix_text_breaks_paragraphs_into_right_to_left_lines) {
    // Widths are counted in characters: at 9 * ch, words of 3 and 4 letters with a blank make 8
    // and fit, while a blank and 3 more letters would make 12, so the third word opens a new line.
    // In the ligature case 4 + 1 + 5 = 10 characters still fit 9, because lam and alef join into
    // one; the width must be that of the shaped text.
    const std::vector<fix_case> cases = {
        {"one line, trimmed", "  بيت كتاب  ", 200, {"بيت كتاب"}},
        {"carriage returns go, line feeds break", "بيت\r\nباب\r\n", 200, {"بيت", "باب"}},
        {"paragraph too long for one line", "بيت كتاب قلم باب", 9 * ch, {"بيت كتاب", "قلم باب"}},
        {"ligatures and multibyte indices", "سلام عليكم يا صديقي", 9 * ch, {"سلام عليكم", "يا صديقي"}},
        {"three lines", "بيت كتاب قلم باب دار", 8 * ch, {"بيت كتاب", "قلم باب", "دار"}},
        {"one word per line", "بيت كتاب قلم باب دار", 4 * ch, {"بيت", "كتاب", "قلم", "باب", "دار"}},
        {"trailing empty paragraphs leave no lines", "بيت\n\n\n", 200, {"بيت"}},
        {"empty paragraphs inside stay", "بيت\n\nباب", 200, {"بيت", "", "باب"}},
        {"two blanks inside a line stay", "بيت  باب", 200, {"بيت  باب"}},
        {"two blanks at a line's edge go", "بيت كتاب  قلم", 9 * ch, {"بيت كتاب", "قلم"}},
        {"latin and digits", "العب 3 games now", 200, {"العب 3 games now"}},
    };
    for (const auto& c : cases) {
        build(c.text, c.width);
        std::string expected;
        // Each line is shaped by itself and then joined, since cutting up a paragraph shaped as a
        // whole need not give the same characters. Line feeds stand only between lines, so the
        // last line has none after it.
        for (std::size_t i = 0; i < c.lines.size(); ++i) expected += (i ? "\n" : "") + shaped(c.lines[i]);
        EXPECT_EQ(lbl().text(), expected) << c.name;
    }
}

TEST_F(arabic_text_fixture, the_flags_reach_the_shaper) {
    const std::string text = "بَيت رقم 12";
    build(text, 400, {true, true});
    EXPECT_EQ(lbl().text(), reference.shape(text, {true, true}));
    // U+064E is the vowel mark in the text, and U+0661 U+0662 are the Arabic-Indic digits of 12.
    // The comparison above uses the same shaper class on both sides, so it would also hold if that
    // class ignored the flags.
    EXPECT_NE(lbl().text().find("\u064E"), std::string::npos);
    EXPECT_NE(lbl().text().find("\u0661\u0662"), std::string::npos);
}

struct trigger_case {
    const char* name;
    std::function<void(arabic_text_fixture&)> change;
    bool reshapes;
    std::function<void(arabic_text_fixture&)> before = {};  // settles before the change is watched
};

TEST_F(arabic_text_fixture, reshapes_on_the_next_frame_only_when_a_watched_value_changed) {
    // The size cases lie on both sides of a threshold: a change of (7e-6, 0) is ignored, one of
    // (1e-5, 1e-5) is not. For a new parent the nearest rectangle counts: "plain" has none and
    // stands in the same panel, so nothing changes for the label.
    const std::vector<trigger_case> cases = {
        {"nothing", [](auto&) {}, false},
        {"text", [](auto& f) { f.arabic().Text = "باب"; }, true},
        {"font size", [](auto& f) { f.lbl().set_font_size(12); }, true},
        {"size setting by a millionth on both axes", [](auto& f) { f.rect("label").set_size_delta({1e-6f, 1e-6f}); },
         false},
        {"size setting just below the threshold", [](auto& f) { f.rect("label").set_size_delta({7e-6f, 0}); }, false},
        {"size setting above the threshold", [](auto& f) { f.rect("label").set_size_delta({1e-5f, 1e-5f}); }, true},
        {"label disabled", [](auto& f) { f.lbl().set_enabled(false); }, true},
        {"label enabled again", [](auto& f) { f.lbl().set_enabled(true); }, true,
         [](auto& f) { f.lbl().set_enabled(false); }},
        {"screen rotated", [](auto&) { set_screen_size(600, 800); }, true},
        {"screen height", [](auto&) { set_screen_size(800, 601); }, true},
        {"moved under another rectangle", [](auto& f) { f.obj("label").set_parent(&f.obj("other")); }, true},
        {"moved under an object without a rectangle in the same panel",
         [](auto& f) { f.obj("label").set_parent(&f.obj("plain")); }, false},
        {"an ancestor resized, own size setting unchanged", [](auto& f) { f.rect("panel").set_size_delta({20, 100}); },
         false},
    };
    for (const auto& c : cases) {
        set_screen_size(800, 600);
        build("بيت كتاب", 200);
        ASSERT_EQ(lbl().text(), shaped("بيت كتاب")) << c.name;
        if (c.before) c.before(*this);
        platform.step();
        // The marker shows a new shaping even where it would give the same string again, as after
        // a screen change. It is set after a step, so that the effect of `before` is already over,
        // and the case "nothing" shows that writing to the label does not itself set off a
        // shaping.
        lbl().set_text("stale");  // stays until the component shapes again
        const int calls = shaper.calls;
        c.change(*this);
        // The first frame takes up the change; the other two would show a component that goes on
        // shaping. The text fits on one line, and shaping it again costs exactly one call.
        platform.step(3);
        if (c.reshapes) {
            EXPECT_NE(lbl().text(), "stale") << c.name;
            EXPECT_EQ(shaper.calls, calls + 1) << c.name << ": once, then settled";
        } else {
            EXPECT_EQ(lbl().text(), "stale") << c.name;
            EXPECT_EQ(shaper.calls, calls) << c.name;
        }
    }
}

TEST_F(arabic_text_fixture, a_new_text_is_shown_broken_for_the_current_width) {
    build("بيت", 9 * ch);
    arabic().Text = "بيت كتاب قلم باب";
    // A single frame has to be enough both to notice the new text and to break it at the label's
    // width.
    platform.step();
    EXPECT_EQ(lbl().text(), shaped("بيت كتاب") + "\n" + shaped("قلم باب"));
}

TEST_F(arabic_text_fixture, ill_formed_text_is_shown_with_replacement_characters) {
    // The bytes FF and C0 never occur in UTF-8, and E2 82 is the start of a three-byte character
    // that the end of the text cuts off.
    build("بيت \xFF\xC0 باب\xE2\x82", 9 * ch);
    EXPECT_TRUE(is_valid_utf8(lbl().text()));
    EXPECT_NE(lbl().text().find("\uFFFD"), std::string::npos);
}

TEST_F(arabic_text_fixture, without_a_shaper_the_text_is_shown_as_it_is_and_logged) {
    install_arabic_shaper(nullptr);
    build("بيت كتاب", 200);
    EXPECT_EQ(lbl().text(), "بيت كتاب");
    EXPECT_TRUE(platform.log().contains("ArabicText on label: no Arabic shaper installed, text left unshaped"));
    // With the frame inside `build` this makes four, and the log may still hold only one line.
    platform.step(3);
    EXPECT_EQ(platform.log().lines().size(), 1u);
}

TEST_F(arabic_text_fixture, without_a_label_it_logs_once_and_does_nothing) {
    platform.eng().register_scene("bare", [](scene& s) { s.create_object("lonely").add_component<ArabicText>().Text = "بيت"; });
    platform.eng().load_scene("bare");
    // The component looks for its label in vain in each of these frames but may say so only once,
    // and with nowhere to write it must not call the shaper.
    platform.step(3);
    EXPECT_EQ(platform.log().lines(), (std::vector<std::string>{"ArabicText on lonely has no label to write to"}));
    EXPECT_EQ(shaper.calls, 0);
}

}  // namespace
}  // namespace grumkin
