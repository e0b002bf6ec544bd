/*
 * Times the Arabic text path with Google Benchmark: a label whose text changes on each iteration,
 * the same label left unchanged, and the shaper alone. The two label cases build a text_scene,
 * which loads and steps a headless menu once before the timed loop, then call update() on the
 * component directly, so the loop steps no whole frame.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/fribidi/fribidi_shaper.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

// A menu-like scene: the measured label among a dozen other labels, all on the canvas.
struct text_scene {
    headless_platform platform;
    fribidi_shaper shaper;
    ArabicText* arabic = nullptr;

    explicit text_scene(std::string text) {
        install_arabic_shaper(&shaper);
        // The builder holds its own copy of the text, so it does not depend on the constructor's
        // parameter.
        platform.eng().register_scene("menu", [text](scene& s) {
            auto& canvas = s.create_object("canvas");
            canvas.add_component<rect_transform>().set_anchors({0, 0}, {1, 1});
            for (int i = 0; i < 12; ++i) {
                auto& o = s.create_object("button" + std::to_string(i), &canvas);
                o.add_component<rect_transform>(vec2{300, 60});
                o.add_component<label>("زر", 24);
            }
            // The label's anchors stretch it over this panel, which is where its 600-pixel width
            // comes from.
            auto& panel = s.create_object("panel", &canvas);
            panel.add_component<rect_transform>(vec2{600, 400});
            auto& o = s.create_object("label", &panel);
            o.add_component<rect_transform>().set_anchors({0, 0}, {1, 1});
            o.add_component<label>("", 24);
            o.add_component<ArabicText>().Text = text;
        });
        platform.eng().load_scene("menu");
        platform.step();
        arabic = platform.current().find("label")->get_component<ArabicText>();
    }
    // Uninstalls the shaper in the destructor body, while the member it points to still exists.
    ~text_scene() { install_arabic_shaper(nullptr); }
};

// Three paragraphs, each one line of the 600-pixel label at font size 24 (12 pixels a character).
const std::string three_lines[2] = {
    "لا يوجد اتصال بالإنترنت الآن\nتحقّق من اتصالك ثم حاول مرة أخرى\nأعلى نتيجة 12 لعبة",
    "لا يوجد اتصال بالإنترنت الآن\nتحقّق من اتصالك ثم حاول مرة ثانية\nأعلى نتيجة 13 لعبة",
};

void BM_reshape_three_line_label(benchmark::State& state) {
    text_scene s(three_lines[0]);
    int i = 0;
    for (auto _ : state) {
        // The index runs 1, 0, 1, and so on; the scene starts with entry 0, so even the first
        // iteration assigns a different text.
        s.arabic->Text = three_lines[++i & 1];
        s.arabic->update();
    }
    benchmark::DoNotOptimize(s.platform.current().find("label")->get_component<label>()->text().data());
}
BENCHMARK(BM_reshape_three_line_label);

void BM_unchanged_frame(benchmark::State& state) {
    text_scene s(three_lines[0]);
    for (auto _ : state) s.arabic->update();
}
BENCHMARK(BM_unchanged_frame);

void BM_shape_three_lines(benchmark::State& state) {
    fribidi_shaper shaper;
    for (auto _ : state) benchmark::DoNotOptimize(shaper.shape(three_lines[0], {}));
}
BENCHMARK(BM_shape_three_lines);

}  // namespace
}  // namespace grumkin
