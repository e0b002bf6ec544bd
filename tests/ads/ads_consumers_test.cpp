/*
 * Plays the ads' outcomes through the real game and menu scenes and checks what is left in the
 * store, which scene is loaded and how often the game scene was built. The scripted provider
 * raises a video's events on demand, or a test raises the resulting static flag itself. A close
 * before the reward must abandon the game and record the run, while a reward must start a new game
 * inside the same run. The flags outlive a scene, so the later tests check who consumes them and
 * when.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ads/ads_settings.h"
#include "game/snapshot_keeper.h"
#include "platform/headless/scripted_ads.h"
#include "platform/prefs.h"
#include "platform/sqlite/store_files.h"
#include "game/loss_record.h"
#include "scenes/menu_scene.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

/// Both real scenes, the loss record in a real store file, and the scripted ads provider.
class ads_consumers : public testing::game_fixture {
protected:
    scripted_ads sdk;
    testing::temp_dir dir;
    // Declared after the directory, so it is destroyed first and the store is closed before its
    // files' directory goes.
    std::unique_ptr<prefs_scope> store;
    int game_builds = 0;

    void SetUp() override {
        game_fixture::SetUp();
        store = std::make_unique<prefs_scope>(open_store_in(dir.path()));
        // Counting inside the builder lets a test tell a freshly built game scene from one that
        // simply stayed loaded.
        platform.eng().register_scene(game_scene_names::scene, [this](scene& s) {
            ++game_builds;
            build_game_scene(s);
        });
    }
    kv_store& kv() { return store->store(); }
    std::string scene_name() { return platform.current().name(); }

    /// A run of two games lost by "b" and "d" so far; the second has just ended.
    void end_second_game_of_a_run() {
        // These values stand for the run's first game, lost by "b" (index 1). The game ended below
        // adds the loss of "d" at index 3.
        kv().set(loss_record::savegame, 1);
        kv().set(loss_record::lost[1], 1);
        kv().set(loss_record::highscore, 1);
        start_game();
        settle(30);
        audioscript::loser_is = "d";
        audioscript::end_of_game = true;
        platform.step(2);  // the result panel opens, then the ads component starts and asks
    }
    // The run's counters must all be back at zero, and only the high score outlives the run.
    void expect_run_recorded(int highscore) {
        EXPECT_EQ(kv().get(loss_record::savegame), 0);
        for (const char* key : loss_record::lost) EXPECT_EQ(kv().get(key), 0) << key;
        EXPECT_EQ(kv().get(loss_record::highscore), highscore);
    }
};

TEST_F(ads_consumers, a_video_closed_before_its_reward_abandons_the_game_and_records_the_run) {
    end_second_game_of_a_run();
    ASSERT_EQ(sdk.count("load rewarded video " + ads_config().rewarded_unit), 1u);
    sdk.fill_video();
    platform.step();
    ASSERT_EQ(sdk.count("show rewarded video"), 1u);
    sdk.raise_opening();
    sdk.raise_started();
    // No reward was raised before this close, which is what makes it an abandon.
    sdk.raise_closed();
    platform.step();  // the close lands; the pause menu abandons on this frame
    EXPECT_FALSE(arabic_script::ads_is_destroyed_end_game);
    EXPECT_EQ(scene_name(), menu_scene_names::scene);
    // The stored best was 1 and this run had two games, so the best becomes 2.
    expect_run_recorded(2);
    EXPECT_EQ(card_state::card_owner[0], "nomad") << "the table is reset";
}

TEST_F(ads_consumers, a_video_watched_to_its_reward_starts_a_new_game_in_the_same_run) {
    end_second_game_of_a_run();
    sdk.fill_video();
    platform.step();
    sdk.raise_rewarded("coins", 1);
    // The reward and the close arrive on the same frame, and the close must not undo the reward.
    sdk.raise_closed();
    platform.step();
    platform.step();
    EXPECT_EQ(scene_name(), game_scene_names::scene);
    EXPECT_EQ(game_builds, 2) << "a new game";
    EXPECT_FALSE(result_panel_open());
    EXPECT_EQ(kv().get(loss_record::savegame), 1) << "the run goes on";
    EXPECT_EQ(kv().get(loss_record::lost[3]), 1) << "the ended game's loss stays counted";
    EXPECT_EQ(kv().get(loss_record::highscore), 1);
}

TEST_F(ads_consumers, a_flag_raised_while_no_consumer_is_loaded_is_consumed_by_the_next_game_scene) {
    struct flag_case {
        const char* name;
        bool* flag;
        const char* scene_after;
        int builds_after;
    };
    const flag_case cases[] = {
        {"closed: the next game is abandoned on its first frame", &arabic_script::ads_is_destroyed_end_game,
         menu_scene_names::scene, 1},
        {"rewarded: the next game scene starts a new game at once", &arabic_script::ads_is_already_rewarded,
         game_scene_names::scene, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each case: start_game builds the scene once, and a raised reward flag
        // makes it build a second time.
        game_builds = 0;
        kv().set(loss_record::savegame, 1);
        kv().set(loss_record::lost[2], 2);
        kv().set(loss_record::highscore, 0);
        // Leaves the game scene, so that nothing which could consume the flag is alive when it is
        // raised.
        platform.eng().load_scene(menu_scene_names::scene);
        platform.step();
        *c.flag = true;
        platform.step(20);
        EXPECT_TRUE(*c.flag) << "the menu scene has no consumer: the flag stays raised";
        EXPECT_EQ(scene_name(), menu_scene_names::scene);

        start_game();
        // The flag is already lowered when the game has started, although its effect on the scene
        // is checked one frame later.
        EXPECT_FALSE(*c.flag);
        platform.step();
        EXPECT_EQ(scene_name(), c.scene_after);
        EXPECT_EQ(game_builds, c.builds_after);
        EXPECT_EQ(kv().get(loss_record::savegame), c.flag == &arabic_script::ads_is_destroyed_end_game ? 0 : 1);
    }
}

TEST_F(ads_consumers, a_kept_game_continued_under_a_raised_flag_is_deleted_by_the_new_game_or_the_abandon) {
    for (bool* flag : {&arabic_script::ads_is_already_rewarded, &arabic_script::ads_is_destroyed_end_game}) {
        const bool rewarded = flag == &arabic_script::ads_is_already_rewarded;
        SCOPED_TRACE(rewarded ? "rewarded" : "closed");
        start_game();
        // Long enough for the deal to end and the turn to reach the user, the state in which a
        // game is kept.
        settle(300);
        const auto kept = snapshots().load_snapshot();
        ASSERT_TRUE(kept) << "the game in its turn is kept";
        platform.eng().load_scene(menu_scene_names::scene);
        platform.step();
        *flag = true;
        snapshot_keeper::continue_saved_game = true;  // what the menu's continue control does
        platform.eng().load_scene(game_scene_names::scene);
        platform.step(2);
        EXPECT_FALSE(*flag);
        EXPECT_EQ(scene_name(), rewarded ? game_scene_names::scene : menu_scene_names::scene);
        const auto after = snapshots().load_snapshot();
        // The new game may have been kept in its turn, so a snapshot alone is no failure. Only one
        // with the old body is.
        EXPECT_FALSE(after && after->body == kept->body) << "the kept game is not offered again";
        settle(300);
        // After a reward the new game plays on and may be kept, so only the abandoned case must
        // still have no snapshot.
        if (!rewarded) {
            EXPECT_EQ(snapshots().load_snapshot(), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace grumkin
