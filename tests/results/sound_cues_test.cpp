/*
 * Checks that sound requests, which are static flags on audioscript, are played and cleared by the
 * result part on a following frame. The first group sets the flags by hand in the small fixture
 * scene; the second builds the whole game scene and lets taps raise them. The recorder separates
 * sources(), what was started, from heard(), what was audible while sound was not paused. Because
 * the flags are static they outlive a scene, so the fixture resets them before each test.
 */
#include "game/touchevents.h"
#include "scenes/game_scene.h"
#include "tests/results/results_fixture.h"

namespace grumkin {
namespace {

using strings = std::vector<std::string>;
using results_names::card_sound;
using results_names::lost_sound;
using results_names::wrongclick_sound;

using sound_cues = testing::results_fixture;

TEST_F(sound_cues, each_request_plays_its_source_once_on_the_next_frame_in_a_fixed_order) {
    start_scene();
    // A request is a flag and not a counter, so thirteen in one frame give one sound.
    for (int i = 0; i < 13; ++i) audioscript::play_card_sound = true;
    // The loss is requested before the wrong click, yet it plays after it: the order is that of
    // serving, not of asking.
    audioscript::play_lost_sound = true;
    audioscript::play_wrongclick_sound = true;
    platform.step();
    EXPECT_EQ(audio.sources(), (strings{card_sound, wrongclick_sound, lost_sound}));
    EXPECT_FALSE(audioscript::play_card_sound || audioscript::play_wrongclick_sound || audioscript::play_lost_sound);
    platform.step(3);
    EXPECT_EQ(audio.played().size(), 3u) << "a served request does not play again";
    EXPECT_EQ(audio.played()[0].clip, results_names::card_clip);
}

TEST_F(sound_cues, a_request_pending_across_a_scene_load_is_served_on_the_new_scenes_first_frame) {
    start_scene();
    audioscript::play_wrongclick_sound = true;
    platform.eng().load_scene("GameScene");
    platform.step();
    // Two builds prove that the scene really was replaced while the request was pending.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(audio.sources(), strings{wrongclick_sound});
}

TEST_F(sound_cues, requests_are_served_while_sound_is_paused_and_nothing_is_heard) {
    start_scene();
    set_audio_paused(true);
    audioscript::play_wrongclick_sound = true;
    platform.step();
    // The request is used up even though it is silent, so it cannot sound late when the pause
    // ends.
    EXPECT_FALSE(audioscript::play_wrongclick_sound);
    ASSERT_EQ(audio.sources(), strings{wrongclick_sound});
    EXPECT_TRUE(audio.heard().empty());
    set_audio_paused(false);
    audioscript::play_wrongclick_sound = true;
    platform.step();
    EXPECT_EQ(audio.heard(), strings{wrongclick_sound});
}

/// The whole game scene with its result part, so the cues come from the rules themselves.
class sound_cues_in_play : public testing::results_fixture {
protected:
    // Replaces the fixture's small table. The result part is added only if the game scene has not
    // brought its own, since a second copy would compete for the same flags.
    void build(scene& s) override {
        build_game_scene(s);
        if (!s.find(results_names::script)) build_results(s);
    }
    void start_dealt_game() {
        // Seeding has to come before the scene starts, so that the deal is the same on each run.
        // The 300 frames are five seconds at 1/60, time for the deal to land.
        platform.eng().random().seed_with(11);
        start_scene();
        platform.step(300);
    }
    /// What was played apart from the theme music, which starts with the scene.
    strings cues() const {
        strings out;
        for (const auto& source : audio.sources())
            if (source != game_scene_names::theme) out.push_back(source);
        return out;
    }
    // Card numbers start at 1 and the arrays at 0, hence n - 1. It returns 0 for a seat without
    // cards, which callers must not use as an index.
    static int first_card_of(const std::string& seat) {
        for (int n = 1; n <= card_state::card_count; ++n)
            if (card_state::card_owner[n - 1] == seat) return n;
        return 0;
    }
    /// Puts the grumkin into row "c", in the place of one of its cards.
    static void grumkin_to_c() {
        // Owner and location are swapped together, so both cards stay in valid places and the row
        // sizes do not change. Nothing happens if "c" already has the grumkin.
        const int g = card_state::grumkin_card;
        if (card_state::card_owner[g - 1] == "c") return;
        const int other = first_card_of("c");
        std::swap(card_state::card_owner[g - 1], card_state::card_owner[other - 1]);
        std::swap(card_state::card_location[g - 1], card_state::card_location[other - 1]);
    }
};

TEST_F(sound_cues_in_play, the_deal_gives_no_card_cue_and_a_draw_with_its_re_laying_gives_one) {
    start_dealt_game();
    int dealt = 0;
    // A dealt card has a one-letter seat name as its owner, so counting names of length 1 counts
    // the dealt cards.
    for (const auto& o : card_state::card_owner) dealt += o.size() == 1;
    ASSERT_EQ(dealt, 49);
    EXPECT_TRUE(cues().empty()) << "the dealer's placements raise no cue";

    const int from_b = first_card_of("b");
    platform.tap(card_state::card_name[from_b - 1]);
    platform.step();
    ASSERT_EQ(card_state::card_owner[from_b - 1], "a");
    EXPECT_EQ(cues(), strings{card_sound}) << "the drawn card and the re-laid row of b give one cue";
    // Two more seconds pass to show that the re-laid row raises no late cue.
    platform.step(120);
    EXPECT_EQ(cues(), strings{card_sound});
}

TEST_F(sound_cues_in_play, touching_the_grumkin_of_another_seat_gives_the_wrong_click_then_the_loss_cue) {
    start_dealt_game();
    grumkin_to_c();
    platform.tap(card_state::card_name[card_state::grumkin_card - 1]);
    platform.step();
    EXPECT_EQ(cues(), (strings{wrongclick_sound, lost_sound}));
}

TEST_F(sound_cues_in_play, while_play_is_stopped_a_touch_gives_only_the_wrong_click_also_on_the_grumkin) {
    start_dealt_game();
    grumkin_to_c();
    card_state::stop_playing = true;
    set_audio_paused(true);
    // grumkin_to_c has already run, so the first card of "a" is an ordinary one and the two passes
    // touch different kinds of card. The recorder is cleared in each pass to keep their cues
    // apart.
    for (const int n : {card_state::grumkin_card, first_card_of("a")}) {
        audio.clear();
        platform.tap(card_state::card_name[n - 1]);
        platform.step();
        EXPECT_EQ(audio.sources(), strings{wrongclick_sound}) << n;
        EXPECT_TRUE(audio.heard().empty()) << "sound is off";
    }
}

TEST_F(sound_cues_in_play, a_reward_set_before_the_game_scene_loads_deals_again_on_its_first_frame) {
    arabic_script::ads_is_already_rewarded = true;
    platform.eng().random().seed_with(11);
    start_scene();
    EXPECT_FALSE(arabic_script::ads_is_already_rewarded);
    // The first build saw the reward and led to a second within the same call. The flag is cleared
    // by then, so the new scene does not start over again.
    EXPECT_EQ(builds, 2);
    platform.step(300);
    int dealt = 0;
    for (const auto& o : card_state::card_owner) dealt += o.size() == 1;
    EXPECT_EQ(dealt, 49) << "the new scene dealt";
    // Dealing again because of a reward counts as nobody's loss.
    EXPECT_EQ(counters(), (std::vector<int>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace grumkin
