/*
 * Takes one panel through a series of screen heights and checks that fit_height gives up the
 * spaces between rows and never the rows' own height.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/fit_height.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/ui/ui_scene_fixture.h"

namespace grumkin {
namespace {

/// A 100-point panel: a 10-point edge, two 30-point rows 20 apart, 10 under them; a third shares the first's place.
struct fit_height_test : ui_scene_fixture {
    rect_transform* panel = nullptr;
    std::vector<rect_transform*> rows;

    void SetUp() override {
        // The base class goes first, since the scene s used below comes from it.
        ui_scene_fixture::SetUp();
        game_object& p = s->create_object("panel");
        panel = &p.add_component<rect_transform>(vec2{200, 100});
        // 100 is the full height and 2 the margin above and below, so a screen of 84 leaves 84 - 2
        // * 2 = 80.
        auto& fit = p.add_component<fit_height>(100.0f, 2.0f);
        for (const float top : {10.0f, 60.0f, 10.0f}) {
            game_object& o = s->create_object("row", &p);
            auto& r = o.add_component<rect_transform>(vec2{100, 30});
            // With anchor and pivot on the top edge, the anchored y is the row's distance from the
            // panel's top.
            r.set_anchors({0.5f, 0}, {0.5f, 0});
            r.set_pivot({0.5f, 0});
            r.set_anchored_position({0, top});
            fit.add_row(r);
            rows.push_back(&r);
        }
    }
    std::vector<float> tops() {
        std::vector<float> out;
        // Measured from the panel's top, which itself moves as the height changes.
        for (const rect_transform* r : rows) out.push_back(r->screen_rect().y - panel->screen_rect().y);
        return out;
    }
};

TEST_F(fit_height_test, a_short_screen_closes_the_spaces_in_proportion_and_a_tall_one_gives_them_back) {
    struct screen_case {
        const char* what;
        int height;
        float panel_height;
        std::vector<float> tops;
    };
    // The third row lies beside the first and adds no height, so the rows need 60. At 80 the
    // spaces 10, 20, 10 halve and the second row starts at 5 + 30 + 10 = 45. A screen of 40 leaves
    // 36, less than the rows, and the panel stops at 60. The last case must follow the short ones
    // to show the spaces coming back.
    const screen_case cases[] = {
        {"room enough", 600, 100, {10, 60, 10}},
        // 84 less the margins: the 40 points of space become 20, each in half.
        {"short", 84, 80, {5, 45, 5}},
        {"shorter than the rows", 40, 60, {0, 30, 0}},
        {"turned back", 600, 100, {10, 60, 10}},
    };
    for (const screen_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_screen_size(800, c.height);
        platform.step();
        EXPECT_FLOAT_EQ(panel->screen_rect().h, c.panel_height);
        const std::vector<float> t = tops();
        ASSERT_EQ(t.size(), c.tops.size());
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.tops[i], 0.01f) << "row " << i;
        for (const rect_transform* r : rows) EXPECT_FLOAT_EQ(r->screen_rect().h, 30.0f) << "rows keep their height";
    }
    set_screen_size(800, 600);
}

}  // namespace
}  // namespace grumkin
