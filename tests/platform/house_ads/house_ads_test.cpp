/*
 * Runs the house ad provider on a headless platform and checks its panels as a player would meet
 * them. An ad is loaded, becomes ready on the next frame and is shown as the engine's modal root,
 * while time scale and audio are held until the last panel closes. Video events are collected as
 * strings, so their order and number can be compared. The tests also cover layout on several
 * screens, the back key, queued ads and a scene change under an open panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/house_ads/house_ads.h"
#include "platform/house_ads/house_creative.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "platform/ui/label.h"
#include "tests/support/house_panel.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;

/// Plays at speed 3 from its start, as the game scene does.
class speed_setter final : public component {
public:
    // Runs again for each scene built, so a reload asks for speed 3 even while a panel holds the
    // clock.
    void start() override { engine::get().set_time_scale(3.0f); }
};

/// A scene at game speed with one control, the house provider, and a record of the video's events.
class house_ads_fixture : public ::testing::Test {
protected:
    headless_platform platform{1.0f / 60.0f};
    // The 5 s are the length of the video's countdown, on which the run times below are based.
    house_ads ads{5.0f};
    strings events;
    strings touched;
    // Declared after the members the handlers write to, so it is destroyed before them.
    std::vector<ad_subscription> subs;

    void SetUp() override {
        // The audio pause lives outside the platform object, so it is set back before and after a
        // test.
        set_audio_paused(false);
        platform.eng().register_scene("s", [this](scene& s) {
            s.create_object("speed").add_component<speed_setter>();
            auto& o = s.create_object("game_control");
            // Stretched over the whole parent, so a touch beside the panel's box would land here
            // if the panel let it through.
            o.add_component<rect_transform>().set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
            o.add_collider();
            o.add_component<button>([this] { touched.push_back("game_control"); });
        });
        platform.eng().load_scene("s");
        platform.step();
        rewarded_video_ad& v = ads.rewarded_video();
        // Makes a handler that logs a fixed word. The pointer is stored as it is, which suits the
        // string literals used here.
        auto note = [this](const char* what) {
            return [this, what](const rewarded_video_ad&, const ad_event_args&) { events.push_back(what); };
        };
        subs.push_back(v.loaded.subscribe(note("loaded")));
        subs.push_back(v.opening.subscribe(note("opening")));
        subs.push_back(v.started.subscribe(note("started")));
        subs.push_back(v.closed.subscribe(note("closed")));
        subs.push_back(v.rewarded.subscribe([this](const rewarded_video_ad&, const ad_reward& r) {
            // The amount is cut to a whole number so that the entry reads "rewarded 1 new game".
            events.push_back("rewarded " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
        }));
    }
    void TearDown() override { set_audio_paused(false); }

    /// The panel on screen: the engine's modal root.
    house_creative* panel() { return testing::shown_panel(platform); }
    void close_panel() { testing::close_shown_panel(platform); }
    void load_and_show_video() {
        ads.rewarded_video().load(ad_request_builder().build(), "unit");
        // The load ends on this frame; without the step the video would not be ready to show.
        platform.step();
        ads.rewarded_video().show();
    }
    // Adding 0.5 rounds to the nearest frame, so a product a hair below a whole number does not
    // lose one: 4.5 s gives 270 frames, 0.6 s gives 36.
    void run_real_seconds(float s) { platform.step(static_cast<int>(s * 60.0f + 0.5f)); }
    // Both must hold; a stopped clock with the sound still playing does not count.
    bool holding() { return platform.eng().time_scale() == 0.0f && audio_paused(); }
};

TEST_F(house_ads_fixture, loads_end_on_the_next_frame) {
    auto inter = ads.create_interstitial("unit");
    inter->load(ad_request_builder().build());
    ads.rewarded_video().load(ad_request_builder().build(), "unit");
    // The load has been asked for, but its result is held back until the next frame.
    EXPECT_FALSE(inter->is_loaded());
    EXPECT_FALSE(ads.rewarded_video().is_loaded());
    EXPECT_TRUE(events.empty()) << "never inside the call that asked";
    platform.step();
    EXPECT_TRUE(inter->is_loaded());
    EXPECT_TRUE(ads.rewarded_video().is_loaded());
    EXPECT_EQ(events, strings{"loaded"});
    inter->show();
    EXPECT_FALSE(inter->is_loaded()) << "shown: no longer loaded";
}

TEST_F(house_ads_fixture, the_game_stands_still_under_a_panel_and_gets_back_what_it_had) {
    struct hold_case {
        float scale;
        bool audio_was_paused;
    };
    // The second case starts with audio already paused. It fails if closing simply switches the
    // sound on instead of restoring the earlier state.
    for (const hold_case c : {hold_case{3.0f, false}, hold_case{1.0f, true}}) {
        SCOPED_TRACE(c.scale);
        platform.eng().set_time_scale(c.scale);
        set_audio_paused(c.audio_was_paused);
        auto inter = ads.create_interstitial("unit");
        inter->load(ad_request_builder().build());
        platform.step();
        inter->show();
        ASSERT_NE(panel(), nullptr);
        EXPECT_TRUE(holding());
        const double game_time = platform.eng().time();
        // This touch is swallowed by the panel and not saved up: after closing, the list holds
        // just the one tap made then.
        platform.tap("game_control");
        run_real_seconds(2.0f);
        EXPECT_TRUE(touched.empty()) << "touches reach only the panel";
        EXPECT_EQ(platform.eng().time(), game_time);
        EXPECT_TRUE(panel()->object().active_in_hierarchy()) << "an interstitial stays until closed";

        // The effects of closing are checked before another step, so they must take place at once.
        close_panel();
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(platform.eng().time_scale(), c.scale);
        EXPECT_EQ(audio_paused(), c.audio_was_paused);
        platform.tap("game_control");
        platform.step();
        EXPECT_EQ(touched, strings{"game_control"});
        touched.clear();
    }
    EXPECT_TRUE(events.empty()) << "an interstitial raises none of the video's events";
}

TEST_F(house_ads_fixture, the_panel_lies_over_the_whole_screen_with_its_close_control_inside_the_box) {
    // Screens in layout points, some with the safe insets of a phone's notch or home bar.
    struct screen_case {
        int w, h;
        safe_insets insets;
    };
    const screen_case screens[] = {{800, 480, {}},           {1280, 720, {}},           {1066, 480, {56, 0, 0, 0}},
                                   {1066, 480, {0, 0, 56, 0}}, {1037, 480, {0, 0, 0, 26}}, {1154, 480, {58, 0, 58, 26}}};
    for (const auto& [w, h, insets] : screens) {
        SCOPED_TRACE(std::to_string(w) + " " + std::to_string(insets.left) + "," + std::to_string(insets.right) + "," +
                     std::to_string(insets.bottom));
        // Size and insets are set before the panel is shown, so that it is laid out for this
        // screen.
        set_screen_size(w, h);
        set_screen_safe_insets(insets);
        const rect safe = safe_screen_rect();
        load_and_show_video();
        ASSERT_NE(panel(), nullptr);
        game_object& root = panel()->object();
        const game_object* close = panel()->close_control;
        const rect box = platform.current().find(root.name() + "_box")->get_component<rect_transform>()->screen_rect();
        const rect c = close->get_component<rect_transform>()->screen_rect();
        // The far corner is tested one unit inside the rectangle, since a point exactly on the
        // edge need not count as contained.
        EXPECT_TRUE(box.contains({c.x, c.y}) && box.contains({c.x + c.w - 1, c.y + c.h - 1})) << "inside the box";
        EXPECT_TRUE(safe.contains({box.x, box.y}) && safe.contains({box.x + box.w - 1, box.y + box.h - 1}))
            << "the box fits the screen's safe part";
        EXPECT_EQ(hit_test(platform.current(), c.center()), close);
        // Every text readable and within its rectangle, the countdown's longest included.
        platform.step();
        // Brings the layout up to date after the step, so the rectangles and text lines read below
        // belong to this screen.
        force_update_canvases();
        for (const game_object* o : root.children().front()->children()) {
            const rect r = o->get_component<rect_transform>()->screen_rect();
            EXPECT_TRUE(box.contains({r.x, r.y}) && box.contains({r.x + r.w - 1, r.y + r.h - 1})) << o->name();
            if (o != close) {
                // Other items must lie wholly below the close control or wholly to its left, so
                // that no text runs beneath it.
                EXPECT_TRUE(r.y >= c.y + c.h || r.x + r.w <= c.x) << o->name() << " lies under the close control";
            }
            if (const auto* l = o->get_component<label>()) {
                EXPECT_GE(l->font_size(), 16) << o->name();
                // A line is taken as 1.25 times the font size: two lines at size 16 need 40 units
                // of height.
                EXPECT_LE(static_cast<float>(l->lines().size()) * l->font_size() * 1.25f, r.h) << o->name();
                for (const auto& line : l->lines()) EXPECT_LE(line.width, r.w) << o->name();
            }
        }
        // Two units in from the corner of the safe area, a spot on the panel but beside its box.
        const vec2 beside{safe.x + 2.0f, safe.y + 2.0f};
        EXPECT_EQ(hit_test(platform.current(), beside), &root) << "a touch beside the box stays on the panel";
        close_panel();
        // The same point reaches the game control as soon as the panel is closed, before any
        // further frame.
        EXPECT_EQ(hit_test(platform.current(), beside), platform.current().find("game_control"));
        platform.step();
    }
    // The insets are set outside the fixture's own objects, so they are put back for the tests
    // that follow.
    set_screen_safe_insets({});
}

TEST_F(house_ads_fixture, a_video_watched_to_the_end_counts_down_in_real_time_then_rewards) {
    load_and_show_video();
    platform.step();
    EXPECT_EQ(events, (strings{"loaded", "opening", "started"}));
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(panel()->countdown, nullptr);
    EXPECT_EQ(panel()->countdown->text(), "Reward in 5 s");
    EXPECT_TRUE(platform.eng().keep_awake_requested()) << "an idle frame loop would stop the countdown";
    run_real_seconds(4.5f);
    // One step and 270 more make 271 frames, or about 4.52 s. The remaining 0.48 s is rounded up
    // and shown as 1.
    EXPECT_EQ(panel()->countdown->text(), "Reward in 1 s") << "the clock runs although the game stands still";
    EXPECT_EQ(events.size(), 3u);
    // 36 more frames bring the total to about 5.12 s, just past the end of the countdown.
    run_real_seconds(0.6f);
    EXPECT_EQ(events.back(), "rewarded 1 new game");
    EXPECT_EQ(panel()->countdown->text(), "Reward earned");
    run_real_seconds(3.0f);
    EXPECT_FALSE(platform.eng().keep_awake_requested()) << "a still panel lets the loop sleep";
    EXPECT_NE(panel(), nullptr) << "the player closes it";
    EXPECT_EQ(events.size(), 4u);
    close_panel();
    // Unlike the panel's removal, the closed event arrives with the next frame.
    platform.step();
    EXPECT_EQ(events, (strings{"loaded", "opening", "started", "rewarded 1 new game", "closed"}));
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);
}

TEST_F(house_ads_fixture, a_video_can_be_closed_from_the_start_without_a_reward) {
    load_and_show_video();
    platform.step();
    run_real_seconds(1.0f);
    close_panel();
    // Together with the first second this goes well past the 5 s, so a countdown still running
    // after the close would have added a reward.
    run_real_seconds(6.0f);
    EXPECT_EQ(events, (strings{"loaded", "opening", "started", "closed"}));
    EXPECT_FALSE(holding());
}

TEST_F(house_ads_fixture, the_back_key_closes_the_panel_and_reaches_nothing_else) {
    load_and_show_video();
    platform.step();
    platform.eng().press_back();
    platform.step();
    EXPECT_FALSE(platform.eng().back_key_down()) << "the game under the panel does not see it";
    // The key closes the panel within the same step, though the game's own back key state stays
    // unset.
    EXPECT_EQ(panel(), nullptr);
    platform.step();
    EXPECT_EQ(events.back(), "closed");
}

TEST_F(house_ads_fixture, two_ads_shown_at_once_come_one_after_the_other) {
    auto inter = ads.create_interstitial("unit");
    inter->load(ad_request_builder().build());
    ads.rewarded_video().load(ad_request_builder().build(), "unit");
    platform.step();
    inter->show();
    // Both are shown within one frame, with no step between them, so the second has to wait in a
    // queue.
    ads.rewarded_video().show();
    platform.step();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->countdown, nullptr) << "the interstitial first";
    EXPECT_EQ(events, strings{"loaded"}) << "the video waits for its turn";
    close_panel();
    // The next panel is up as soon as the first is closed, without a step, so no frame of the game
    // slips in between.
    ASSERT_NE(panel(), nullptr);
    EXPECT_NE(panel()->countdown, nullptr);
    EXPECT_TRUE(holding()) << "the game does not run between the two";
    platform.step();
    EXPECT_EQ(events, (strings{"loaded", "opening", "started"}));
    close_panel();
    // The second panel opens while the scale is held at 0. It must hand back the 3 from before the
    // first panel, not that 0.
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);
    EXPECT_FALSE(audio_paused());
}

TEST_F(house_ads_fixture, a_panel_whose_scene_is_replaced_comes_back_over_the_new_scene) {
    load_and_show_video();
    // Half a second past the countdown, so the reward has been given before the scene is replaced.
    run_real_seconds(5.5f);
    ASSERT_EQ(events.back(), "rewarded 1 new game");
    platform.eng().load_scene("s");  // what the reward's new game does
    platform.step();
    ASSERT_NE(panel(), nullptr);
    // The panel returns with its progress: the countdown does not start over, and the reward is
    // not given again.
    EXPECT_EQ(panel()->countdown->text(), "Reward earned");
    EXPECT_TRUE(holding()) << "the new scene asked for speed 3 at its start; it waits under the panel";
    // This is the control of the newly built scene, and it too must be covered by the returned
    // panel.
    platform.tap("game_control");
    platform.step();
    EXPECT_TRUE(touched.empty());
    close_panel();
    platform.step();
    EXPECT_EQ(events, (strings{"loaded", "opening", "started", "rewarded 1 new game", "closed"}))
        << "opened once, closed once";
    // The speed asked for during the hold is kept back and takes effect once the panel is gone.
    EXPECT_EQ(platform.eng().time_scale(), 3.0f) << "what the new scene asked for";
}

}  // namespace
}  // namespace grumkin
