/*
 * Checks where labels break their lines, when a new layout takes effect and which labels take part
 * in it. The fixture loads a scene with one label inside a rectangle and one without; tests change
 * a label, call force_update_canvases() and compare the index at which each line starts. Until
 * that call the lines stay as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace grumkin {
namespace {

// Font size 10: every character is 5 pixels wide.
constexpr float ch = 5.0f;

std::vector<std::size_t> starts(const label& l) {
    std::vector<std::size_t> out;
    for (const auto& line : l.lines()) out.push_back(line.start_index);
    return out;
}

struct label_fixture : ::testing::Test {
    headless_platform platform;

    void SetUp() override {
        platform.eng().register_scene("ui", [](scene& s) {
            auto& o = s.create_object("title");
            // Room for four characters at font size 10.
            o.add_component<rect_transform>(vec2{4 * ch, 20});
            o.add_component<label>("abc def", 10);
            s.create_object("free").add_component<label>("abc def ghi", 10);
        });
        platform.eng().load_scene("ui");
        // The scene is there after this step, but its labels have no lines until a canvas update.
        platform.step();
    }
    label& get(const char* name) { return *platform.current().find(name)->get_component<label>(); }
};

TEST_F(label_fixture, lines_come_from_the_last_canvas_update_in_the_rectangles_width) {
    label& title = get("title");
    EXPECT_TRUE(title.lines().empty()) << "not laid out before the first update";
    force_update_canvases();
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(starts(get("free")), (std::vector<std::size_t>{0})) << "no rectangle, no wrapping";

    title.set_text("abcd ef");
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0, 4})) << "stale until the next update";
    force_update_canvases();
    // "abcd" fills the width exactly and stays whole; the space at index 4 belongs to neither
    // line, so the next starts at 5.
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0, 5}));

    title.set_font_size(20);
    force_update_canvases();
    // At size 20 a character takes 10 pixels and two fit, so "abcd" is split inside the word:
    // "ab", "cd", "ef".
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0, 2, 5}));

    platform.current().find("title")->get_component<rect_transform>()->set_size_delta({100, 20});
    force_update_canvases();
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0}));
}

TEST_F(label_fixture, disabled_labels_are_laid_out_too) {
    label& title = get("title");
    title.set_enabled(false);
    force_update_canvases();
    EXPECT_EQ(starts(title), (std::vector<std::size_t>{0, 4}));
}

// As wide as the font size, twice the width the other tests count on.
struct wide_metrics final : text_metrics {
    float advance(char32_t, int font_size) const override { return static_cast<float>(font_size); }
};

TEST_F(label_fixture, new_metrics_lay_every_label_out_again) {
    force_update_canvases();
    const wide_metrics wide;
    set_text_metrics(&wide);
    force_update_canvases();
    // Two characters of 10 pixels fit in 20, giving "ab", "c", "de" and "f".
    EXPECT_EQ(starts(get("title")), (std::vector<std::size_t>{0, 2, 4, 6}));
    // The metrics are handed over by pointer and wide lives on this stack, so the default is put
    // back before the test ends.
    set_text_metrics(nullptr);
    force_update_canvases();
    EXPECT_EQ(starts(get("title")), (std::vector<std::size_t>{0, 4}));
}

TEST_F(label_fixture, labels_of_an_unloaded_scene_leave_the_canvas) {
    force_update_canvases();
    platform.eng().register_scene("other", [](scene& s) { s.create_object("x").add_component<label>("x y", 10); });
    platform.eng().load_scene("other");
    platform.step();
    force_update_canvases();  // would touch the destroyed labels if they were still listed
    EXPECT_EQ(get("x").lines().size(), 1u);
    // The second round covers labels that go away through a reset and not through another scene.
    platform.eng().reset();
    force_update_canvases();
}

TEST(label_test, a_label_on_no_object_lays_out_unbounded) {
    // With no object there is no rectangle to take a width from, so the text stays on one line.
    label l("abc def", 10);
    l.update_layout();
    EXPECT_EQ(l.lines().size(), 1u);
}

}  // namespace
}  // namespace grumkin
