/*
 * Checks how ad events, their subscriptions and the call queue behave, and what the ad provider
 * does when none is set. An event calls its handlers in the order they subscribed, and a
 * subscription object holds a handler's place until it leaves, is overwritten or goes out of
 * scope. The queue holds posted calls back until a later frame of the platform, which is why those
 * tests create a headless platform and step it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/headless/headless_platform.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;

TEST(ad_event, handlers_run_in_subscription_order_and_leave_with_their_subscription) {
    ad_event<int> e;
    strings seen;
    auto a = e.subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    auto b = e.subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
    {
        // This subscription ends with the block, so c hears 1 and not 2.
        auto c = e.subscribe([&](int v) { seen.push_back("c" + std::to_string(v)); });
        e.raise(1);
    }
    e.raise(2);
    b.leave();
    e.raise(3);
    EXPECT_EQ(seen, (strings{"a1", "b1", "c1", "a2", "b2", "a3"}));
    EXPECT_EQ(e.handler_count(), 1u);

    // The place moves with the object, and the emptied a must not give it up. Assigning an empty
    // subscription below then removes the handler, so 5 is not recorded.
    ad_subscription moved = std::move(a);
    e.raise(4);
    moved = ad_subscription();
    e.raise(5);
    EXPECT_EQ(seen.back(), "a4") << "a moved subscription still holds its place, and leaves once";
    EXPECT_EQ(e.handler_count(), 0u);
}

TEST(ad_event, a_handler_that_leaves_during_a_raise_is_not_called_after) {
    ad_event<> e;
    strings seen;
    // Declared empty before the first handler, which refers to it, and filled afterwards. By the
    // time the event is raised it holds the second handler's place.
    ad_subscription second;
    auto first = e.subscribe([&] {
        seen.push_back("first");
        second.leave();
    });
    second = e.subscribe([&] { seen.push_back("second"); });
    e.raise();
    EXPECT_EQ(seen, strings{"first"});
}

TEST(ad_event, a_subscription_may_outlive_its_event) {
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> captured = token;
    ad_subscription s;
    {
        ad_event<> e;
        s = e.subscribe([token] {});
        // After this the handler's copy is what keeps the value alive, so the weak pointer tells
        // whether the handler still exists.
        token.reset();
        EXPECT_FALSE(captured.expired()) << "the event holds its handler";
    }
    EXPECT_TRUE(captured.expired()) << "the subscription must not keep a gone event's handler alive";
    s.leave();  // nothing left to leave; touching the gone event would be a use after free
    s.leave();
}

TEST(ad_call_queue, calls_run_at_the_next_frame_start_and_calls_they_post_wait_a_frame_more) {
    headless_platform platform;
    ad_call_queue q;
    strings seen;
    q.post([&] {
        seen.push_back("first");
        // Posted while the queue is running its calls, so it waits for the second step; run in the
        // same frame, a call that posts itself again would never let the frame end.
        q.post([&] { seen.push_back("posted while running"); });
    });
    EXPECT_TRUE(seen.empty()) << "never inside the call that posted";
    EXPECT_TRUE(platform.eng().keep_awake_requested()) << "the frame loop does not sleep on waiting calls";
    platform.step();
    EXPECT_EQ(seen, strings{"first"});
    platform.step();
    EXPECT_EQ(seen, (strings{"first", "posted while running"}));
}

TEST(ad_provider, with_none_set_nothing_loads_and_the_video_fails_with_no_fill) {
    headless_platform platform;
    ads_sdk& sdk = ads_provider();
    rewarded_video_ad& v = sdk.rewarded_video();
    EXPECT_EQ(&v, &ads_provider().rewarded_video()) << "one video for the process";
    strings seen;
    // Both subscriptions are kept in variables, because a handler leaves when its subscription is
    // destroyed.
    auto s = v.failed_to_load.subscribe(
        [&](const rewarded_video_ad&, const ad_failed_to_load_args& a) { seen.push_back(a.message); });
    auto loaded = v.loaded.subscribe([&](const rewarded_video_ad&, const ad_event_args&) { seen.push_back("loaded"); });
    auto i = sdk.create_interstitial("unit");
    i->load(ad_request_builder().build());
    v.load(ad_request_builder().build(), "unit");
    EXPECT_TRUE(seen.empty());
    platform.step(3);
    // The exact list shows one failure and no "loaded" over the steps. The interstitial has no
    // handler here and is asked directly below.
    EXPECT_EQ(seen, strings{"No fill"});
    EXPECT_FALSE(i->is_loaded());
    EXPECT_FALSE(v.is_loaded());
}

}  // namespace
}  // namespace grumkin
