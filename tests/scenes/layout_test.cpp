#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

// Lines need this much height for their font size.
constexpr float line_height = 1.25f;
constexpr float slack = 0.5f;

bool inside(const rect& inner, const rect& outer) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool overlap(const rect& a, const rect& b) {
    return a.x < b.x + b.w - slack && b.x < a.x + a.w - slack && a.y < b.y + b.h - slack && b.y < a.y + a.h - slack;
}

std::string str(const rect& r) {
    return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "}";
}

/// A window of `width` x `height` points, showing the layout the window gives it, with the safe
/// insets (window points) a phone's notch or home bar leaves it.
struct layout_case {
    const char* scene;
    int width, height;
    safe_insets insets{};
    const char* notch = "";
    float scale() const {
        return window_points_per_layout_point(static_cast<float>(width), static_cast<float>(height), insets);
    }
    vec2 layout() const { return {static_cast<float>(width) / scale(), static_cast<float>(height) / scale()}; }
    /// The screen set as the window sets it: its size and insets in layout points.
    void set_screen() const {
        const float k = scale();
        set_screen_size(static_cast<int>(layout().x), static_cast<int>(layout().y));
        set_screen_safe_insets({insets.left / k, insets.top / k, insets.right / k, insets.bottom / k});
    }
};

class scene_layout : public testing::menu_fixture, public ::testing::WithParamInterface<layout_case> {
protected:
    void TearDown() override {
        set_screen_safe_insets({});
        menu_fixture::TearDown();
    }
};

TEST_P(scene_layout, every_panel_fits_the_screens_safe_part_its_controls_fit_their_panel_and_every_text_is_readable_and_fits) {
    const layout_case c = GetParam();
    const vec2 size = c.layout();
    c.set_screen();
    load_all_shown(c.scene, static_cast<int>(size.x), static_cast<int>(size.y));

    // Clear of the notch and the home bar: the whole screen where there are none.
    const rect screen = safe_screen_rect();
    int labels = 0;
    for (const auto& o : platform.current().objects()) {
        const auto* r = o->get_component<rect_transform>();
        if (!r) continue;
        const rect box = r->screen_rect();
        EXPECT_TRUE(inside(box, screen)) << o->name() << " " << str(box) << " leaves the screen's safe part " << str(screen);
        if (const rect_transform* parent = r->parent_rect()) {
            EXPECT_TRUE(inside(box, parent->screen_rect())) << o->name() << " " << str(box) << " leaves its panel";
        }

        if (const auto* l = o->get_component<label>()) {
            ++labels;
            EXPECT_GE(l->font_size(), 16) << o->name();
            const float needed = static_cast<float>(l->lines().size()) * l->font_size() * line_height;
            EXPECT_LE(needed, box.h + slack) << o->name() << ": " << l->lines().size() << " lines in " << str(box);
            for (const auto& line : l->lines()) EXPECT_LE(line.width, box.w + slack) << o->name();
        }

        // Controls of one panel do not lie on one another.
        if (!o->has_collider() || !o->parent()) continue;
        for (const game_object* sibling : o->parent()->children()) {
            if (sibling == o.get() || !sibling->has_collider()) continue;
            const auto* sr = sibling->get_component<rect_transform>();
            if (sr && sibling->name() > o->name()) {
                EXPECT_FALSE(overlap(box, sr->screen_rect())) << o->name() << " lies on " << sibling->name();
            }
        }
    }
    EXPECT_GT(labels, 10) << "the scene's texts were measured";
}

TEST_P(scene_layout, every_touchable_object_has_a_name_of_its_own) {
    // Touches reach objects by name: a second touchable object of the same name would never be reached.
    const layout_case c = GetParam();
    const vec2 size = c.layout();
    c.set_screen();
    load_at(c.scene, static_cast<int>(size.x), static_cast<int>(size.y));
    std::set<std::string> names;
    for (const auto& o : platform.current().objects()) {
        if (o->has_collider()) {
            EXPECT_TRUE(names.insert(o->name()).second) << o->name();
        }
    }
}

// The two sizes the layout is made for, the phones' windows that show it scaled down (a browser's
// 915x412 among them), and large screens that show it scaled up.
const int window_sizes[][2] = {{1280, 720}, {800, 480}, {740, 360}, {844, 390}, {915, 412}, {1024, 768},
                               {1600, 1200}, {1920, 1080}, {2560, 1080}, {2560, 1440}, {3840, 2160}};

// A phone in landscape: its notch on the left or the right (turned either way), its home bar, a
// status bar's strip at the top, and a phone that has both notch sides and the bar at once.
struct notch_case {
    const char* name;
    safe_insets insets;
};
const notch_case notches[] = {{"notch_left", {48, 0, 0, 0}},  {"notch_right", {0, 0, 48, 0}},
                              {"home_bar", {0, 0, 0, 21}},    {"top", {0, 24, 0, 0}},
                              {"both_sides_and_bar", {47, 0, 47, 21}}};

std::vector<layout_case> every_scene_and_size() {
    std::vector<layout_case> cases;
    for (const char* scene : {menu_scene_names::scene, game_scene_names::scene}) {
        for (const auto& [w, h] : window_sizes) cases.push_back({scene, w, h});
        for (const auto& [w, h] : {std::pair{844, 390}, std::pair{915, 412}, std::pair{1280, 720}})
            for (const notch_case& n : notches) cases.push_back({scene, w, h, n.insets, n.name});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(both_scenes_every_screen, scene_layout, ::testing::ValuesIn(every_scene_and_size()),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + (*info.param.notch ? "_" : "") + info.param.notch;
                         });

}  // namespace
}  // namespace grumkin
