#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/arabic_script.h"
#include "table/card_state.h"
#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_audio.h"
#include "platform/prefs.h"
#include "platform/sqlite/store_files.h"
#include "platform/ui/label.h"
#include "results/audioscript.h"
#include "game/loss_record.h"
#include "scenes/results_scene.h"
#include "tests/platform/store_temp_dir.h"

namespace grumkin::testing {

/// A small "GameScene": the card table and the result part, on a real store file in a temporary
/// directory, with the played sounds recorded.
class results_fixture : public ::testing::Test {
protected:
    headless_platform platform{1.0f / 60.0f};
    recording_audio audio;
    temp_dir dir;
    std::unique_ptr<prefs_scope> store;
    int builds = 0;

    void SetUp() override {
        card_state::reset_card_table();
        audioscript::play_card_sound = audioscript::play_wrongclick_sound = audioscript::play_lost_sound = false;
        audioscript::loser_is = "nomad";
        audioscript::end_of_game = false;
        arabic_script::ads_is_already_rewarded = false;
        set_audio_paused(false);
        reopen_store();
        register_scene();
    }

    virtual void build(scene& s) {
        s.create_object("table").add_component<card_state>();
        build_results(s);
    }
    void register_scene() {
        platform.eng().register_scene("GameScene", [this](scene& s) {
            ++builds;
            build(s);
        });
    }
    /// Closes the store and opens it again from its file, as a new run of the game would.
    void reopen_store() {
        store.reset();
        store = std::make_unique<prefs_scope>(open_store_in(dir.path()));
    }
    kv_store& kv() { return store->store(); }

    /// Loads the scene and runs its first frame.
    void start_scene() {
        platform.eng().load_scene("GameScene");
        platform.step();
    }
    /// What the end-of-game check leaves for the result component.
    void end_game(const std::string& loser) {
        audioscript::loser_is = loser;
        audioscript::end_of_game = true;
    }

    game_object& object(const char* name) {
        game_object* o = platform.current().find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    std::string text(const char* name) { return object(name).get_component<label>()->text(); }
    std::vector<std::string> score_texts() {
        std::vector<std::string> out;
        for (const char* n : results_names::scores) out.push_back(text(n));
        return out;
    }
    bool panel_shown() { return object(results_names::panel).active_self(); }
    std::vector<int> counters() {
        std::vector<int> out;
        for (const char* k : loss_record::lost) out.push_back(kv().get(k));
        return out;
    }
};

}  // namespace grumkin::testing
