#include "sim/ad_watch.h"
#include "game/scene_names.h"

#include <algorithm>
#include <utility>

#include "table/card_state.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "game/loss_record.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "sim/run_checks.h"

namespace grumkin {

namespace {

bool starts_with(std::string_view line, std::string_view head) { return line.substr(0, head.size()) == head; }

using sim_checks::shown;

bool in_scene(const char* name) {
    const scene* s = engine::get().current_scene();
    return s && s->name() == name;
}

/// A game scene just loaded for a new game: its result panel hidden, its table dealt or being dealt.
bool fresh_game() {
    const scene* s = engine::get().current_scene();
    const game_object* panel = s ? s->find(results_names::panel) : nullptr;
    return in_scene(game_scene_names::scene) && panel && !panel->active_self() && !card_state::game_ended;
}

// Frames a flag's consumer may take: the event lands at a frame's start, the consumer asks for
// the scene in that frame's update, the scene changes at its end.
constexpr int outcome_frames = 2;

}  // namespace

void ad_watch::note(std::string_view line) {
    if (starts_with(line, "HandleRewardBasedVideoOpened event received")) ++opened_lines_;
    if (starts_with(line, "HandleRewardBasedVideoRewarded event received for ")) ++reward_lines_;
    if (starts_with(line, "HandleRewardBasedVideoClosed event received")) ++closed_lines_;
}

std::optional<std::string> ad_watch::touch() { return bot_.next_touch(); }

void ad_watch::before_frame() {
    up_before_ = panel_up();
    time_before_ = engine::get().time();
}

void ad_watch::after_frame(const std::function<void(const std::string&)>& violation) {
    engine& e = engine::get();
    const bool up = panel_up();

    // Each line is seen once; a new line sets what the next frames must show.
    for (; seen_opened_ < opened_lines_; ++seen_opened_) rewarded_this_video_ = false;
    const bool reward_now = seen_rewards_ < reward_lines_;
    for (; seen_rewards_ < reward_lines_; ++seen_rewards_) {
        ++rewards_;
        rewarded_this_video_ = true;
        awaited_ = outcome::new_game;
        frames_to_outcome_ = outcome_frames;
    }

    if (up_before_ && up && e.time() != time_before_) violation("game time ran under an ad panel");
    if (up && e.time_scale() != 0.0f) violation("time scale " + std::to_string(e.time_scale()) + " under an ad panel");
    // The game gets back the speed it stands at: still while its pause menu is open, else its own.
    // A reward's new game replaces the scene under the video, which comes back on the next frame.
    if (up_before_ && !up && !reward_now && in_scene(game_scene_names::scene)) {
        const bool paused = shown(game_scene_names::pause_panel) || shown(game_scene_names::options_panel);
        const float expected = paused ? 0.0f : card_state::game_time_scale;
        if (e.time_scale() != expected)
            violation("time scale " + std::to_string(e.time_scale()) + " after the ad panels closed" +
                      (paused ? ", paused" : ""));
    }

    if (!up_before_ && up) {
        // What the run holds when the ads come; an abandon is to record exactly this.
        run_losses_ = run_b_c_d_ = 0;
        for (int seat = 0; seat < 4; ++seat) {
            const int n = prefs().get(loss_record::lost[seat]);
            run_losses_ += n;
            if (seat > 0) run_b_c_d_ += n;
        }
        highscore_before_ = prefs().get("highscore");
    }

    for (; seen_closed_ < closed_lines_; ++seen_closed_) {
        if (rewarded_this_video_) continue;  // the close of a watched video abandons nothing
        ++closed_early_;
        awaited_ = outcome::abandoned;
        frames_to_outcome_ = outcome_frames;
    }

    if (awaited_ == outcome::none) return;
    const bool done = awaited_ == outcome::new_game ? fresh_game() : in_scene(scene_names::menu);
    if (done) {
        if (awaited_ == outcome::abandoned) {
            if (prefs().get(loss_record::savegame) != 0) violation("an abandon left the run in progress");
            for (const char* key : loss_record::lost)
                if (prefs().get(key) != 0) violation(std::string("an abandon left ") + key + " set");
            if (prefs().get("highscore") != std::max(highscore_before_, run_b_c_d_))
                violation("an abandon recorded high score " + std::to_string(prefs().get("highscore")) + " for a run of " +
                          std::to_string(run_b_c_d_));
            losses_of_ended_runs_ += run_losses_;
        } else if (prefs().get(loss_record::savegame) != 1) {
            violation("a reward's new game ended the run");
        }
        ready_ = awaited_;
        awaited_ = outcome::none;
    } else if (frames_to_outcome_-- == 0) {
        violation(awaited_ == outcome::new_game ? "a watched video started no new game"
                                                : "a video closed early did not abandon the game");
        awaited_ = outcome::none;
    }
}

void ad_watch::killed() {
    bot_.forget_panel();
    seen_opened_ = opened_lines_;
    seen_rewards_ = reward_lines_;
    seen_closed_ = closed_lines_;
    rewarded_this_video_ = false;
    up_before_ = false;
    frames_to_outcome_ = -1;
    awaited_ = ready_ = outcome::none;
}

ad_watch::outcome ad_watch::take_outcome() { return std::exchange(ready_, outcome::none); }

}  // namespace grumkin
