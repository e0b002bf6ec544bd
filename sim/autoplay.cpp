/*
 * Plays the whole program by taps, one action per call. An ad panel is dealt with first, then the
 * menu, then the game scene, where results, the pause tour, the off-line panel and the hint
 * pictures all come before an ordinary move. Taps made for a picture leave its name in
 * pending_shot_, which moment hands out at its next call, so moment has to be asked between
 * actions or a later tap can overwrite the name.
 */
#include "sim/autoplay.h"

#include <cmath>

#include "table/card_state.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/picking.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "scenes/results_scene.h"
#include "scenes/card_turn.h"
#include "scenes/game_scene.h"
#include "game/move_hint.h"
#include "scenes/hint_light.h"
#include "scenes/refusal_hint.h"
#include "scenes/menu_scene.h"
#include "sim/ad_bot.h"

namespace grumkin {

namespace {

autoplay_action quit_action() {
    autoplay_action a;
    a.what = autoplay_action::kind::quit;
    return a;
}

// True only when both halves of a pair are laid out: at least one card owned by "pair_a" and one
// by "pair_b".
bool on_spots() {
    bool a = false, b = false;
    for (const auto& o : card_state::card_owner) {
        a = a || o == "pair_a";
        b = b || o == "pair_b";
    }
    return a && b;
}

bool all_dealt() {
    for (const auto& o : card_state::card_owner)
        if (o == "nomad") return false;
    return true;
}

}  // namespace

autoplay_bot::autoplay_bot(std::uint64_t seed, int games, bool tour) : bot_(seed), games_(games), tour_(tour) {
    if (!tour) return;
    using namespace menu_scene_names;
    // The order matters: a step is left only once its target has been tapped, so each panel must
    // be opened before the step that closes it. A step with no shot name leaves no picture
    // pending.
    menu_tour_ = {{options, "menu_options"},         {close_options, ""},
                  {how_to_play, "menu_howtoplay"},       {close_how_to_play, ""},
                  {high_score, "menu_highscore"},        {high_score_page, "menu_statistics"},
                  {close_high_score, ""},                {about, "menu_about"},
                  {close_info, ""}};
    using namespace game_scene_names;
    pause_tour_ = {{pause_control, "pause"},     {game_scene_names::options, "pause_options"},
                   {game_scene_names::close_options, ""}, {game_scene_names::how_to_play, "pause_howtoplay"},
                   {game_scene_names::close_how_to_play, ""}, {continue_game, ""}};
}

autoplay_bot autoplay_bot::starter() {
    // The seed has no effect here: next returns for a starter before player_bot is asked for a
    // move.
    autoplay_bot b(1, 0, false);
    b.starter_ = true;
    return b;
}

autoplay_action autoplay_bot::tap(const scene& s, const std::string& name, vec2 screen) {
    const game_object* o = s.find(name);
    const auto p = o ? tap_point(s, *o, screen) : std::nullopt;
    // A missing object and one with no tap point are treated alike: wait and try again. The count
    // runs across targets and any successful tap clears it, so 600 misses in a row are waited out
    // and the 601st ends the run.
    if (!p) {
        // A target that stays out of reach for long means the screen is not what the bot expects.
        if (++unreachable_ > 600) {
            failure_ = "nothing to tap at " + name;
            return quit_action();
        }
        return {};
    }
    unreachable_ = 0;
    return {autoplay_action::kind::tap, *p, name};
}

std::optional<std::string> autoplay_bot::moment(const scene& s) {
    if (starter_) return std::nullopt;
    std::string name;
    // A picture asked for by a tap goes before whatever the scene would suggest, and is dropped
    // after this one try even if its name was already used.
    if (!pending_shot_.empty()) {
        name = pending_shot_;
        pending_shot_.clear();
    } else if (ad_bot::panel_up()) {
        if (ads_closed_ < 2) name = "ad_" + std::to_string(ads_closed_ + 1);  // the first interstitial and video
    } else if (s.name() == menu_scene_names::scene) {
        name = s.shown(menu_scene_names::offline_panel) ? "menu_offline" : "menu";
    } else if (s.name() == game_scene_names::scene) {
        if (s.shown(results_names::panel)) name = "result";
        else if (s.shown(game_scene_names::hint_box)) name = "hint";
        else if (!all_dealt()) return std::nullopt;
        else if (!shots_taken_.count("deal")) name = "deal";
        else if (on_spots() && !card_state::stop_playing) name = "pair";
        else if (card_state::stop_playing && computer_turn_seen_ && !s.shown(game_scene_names::pause_panel)) name = "computer_turn";
    }
    // The insert both tests and records the name, so a moment that lasts many frames is reported
    // on the first one only.
    if (name.empty() || !shots_taken_.insert(name).second) return std::nullopt;
    return name;
}

std::optional<std::string> autoplay_bot::moving_moment(const scene& s) {
    // Waiting for "deal" passes over cards that turn while the table is still being dealt.
    if (starter_ || shots_taken_.count("flip") || !shots_taken_.count("deal") || s.name() != game_scene_names::scene)
        return std::nullopt;
    for (const auto& name : card_state::pack_names()) {
        const game_object* o = s.find(name);
        const auto* t = o ? o->get_component<card_turn>() : nullptr;
        // The window is open at both ends, so 0.7 counts and 0.8 does not. If no frame lands
        // inside it, a later card's turn is used instead.
        if (t && t->turning() && t->progress() > 0.62f && t->progress() < 0.8f) {
            shots_taken_.insert("flip");
            return std::string("flip");
        }
    }
    return std::nullopt;
}

autoplay_action autoplay_bot::next(const scene& s, vec2 screen) {
    // An ad's panel takes every touch: the bot closes it at once. The ads come over the result
    // panel, and closing the video returns to the menu, so the game's end is counted here.
    if (const std::string close = ad_bot::close_control(); !close.empty()) {
        // The result panel may be covered by an ad before the branch below has counted the game.
        // Both places share this flag, so one result adds one game whichever sees it first.
        if (s.shown(results_names::panel) && !result_counted_) {
            result_counted_ = true;
            ++games_ended_;
        }
        if (games_ended_ >= games_) return quit_action();
        autoplay_action a = tap(s, close, screen);
        // Adds one for a tap and nothing for a wait, which keeps the ad numbering in moment in
        // step with panels really touched.
        ads_closed_ += a.what == autoplay_action::kind::tap;
        return a;
    }
    if (s.name() == menu_scene_names::scene) {
        if (s.shown(menu_scene_names::offline_panel)) {
            failure_ = "the on-line probe did not pass, so no game can start";
            return quit_action();
        }
        if (!menu_tour_.empty()) {
            step st = menu_tour_.front();
            autoplay_action a = tap(s, st.target, screen);
            // The step stays at the front until its tap is made, so a control that is not
            // reachable yet is tried again on the next call.
            if (a.what == autoplay_action::kind::tap) {
                menu_tour_.pop_front();
                pending_shot_ = st.shot;
            }
            return a;
        }
        // The menu can still be current for some calls after the press; this keeps the bot from
        // pressing twice. The flag is cleared once the game scene is seen.
        if (start_pressed_) return {};
        const bool kept = s.shown(menu_scene_names::continue_kept);
        autoplay_action a = tap(s, kept ? menu_scene_names::continue_kept : menu_scene_names::start, screen);
        start_pressed_ = a.what == autoplay_action::kind::tap;
        if (start_pressed_) continued_ = kept;
        return a;
    }
    if (s.name() != game_scene_names::scene || starter_) return {};
    start_pressed_ = false;
    if (!s.shown(results_names::panel)) result_counted_ = false;

    if (s.shown(results_names::panel)) {
        if (!result_counted_) {
            result_counted_ = true;
            ++games_ended_;
            // With one game wanted, the first call here raises the count to 1 and waits, which
            // lets moment report "result"; the next call quits.
            return {};  // the result panel's picture first
        }
        if (games_ended_ >= games_) return quit_action();
        autoplay_action a = tap(s, results_names::new_game, screen);
        if (a.what == autoplay_action::kind::tap) result_counted_ = false;
        return a;
    }
    // An open pause panel is left out because pausing also sets stop_playing and would pass for a
    // computer turn.
    if (card_state::stop_playing && !s.shown(game_scene_names::pause_panel)) computer_turn_seen_ = true;
    // Pausing stops play, so once begun the tour goes on whatever the turn.
    if (!pause_tour_.empty() && (pause_tour_started_ || (computer_turn_seen_ && !card_state::stop_playing))) {
        step st = pause_tour_.front();
        autoplay_action a = tap(s, st.target, screen);
        if (a.what == autoplay_action::kind::tap) {
            pause_tour_started_ = true;
            pause_tour_.pop_front();
            pending_shot_ = st.shot;
        }
        return a;
    }
    if (s.shown(game_scene_names::pause_panel)) return tap(s, game_scene_names::continue_game, screen);
    // A probe after a pass failed (a loaded machine can miss its time-out): dismiss the panel now and
    // then, which probes again; give up, saying why, if the network stays away.
    if (s.shown(game_scene_names::offline_panel)) {
        // Gives up on the 1801st call in a row with the panel up. Until then the dismiss control
        // is tried on calls 1, 61, 121 and so on.
        if (++offline_frames_ > 60 * 30) {
            failure_ = "the on-line probe kept failing during the game";
            return quit_action();
        }
        return offline_frames_ % 60 == 1 ? tap(s, game_scene_names::offline_dismiss, screen) : autoplay_action{};
    }
    offline_frames_ = 0;
    // On the tour, once: a pass before the turn's draw, which the table refuses with its hint.
    if (!menu_tour_.empty() || !pause_tour_started_ || refusal_shown_) {
    } else if (!card_state::stop_playing && card_state::pass_clicked > 0 && card_state::must_borrow_card &&
               card_state::can_borrow_one && !card_state::pairing_a_moved) {
        bool b_holds = false;
        for (const auto& o : card_state::card_owner) b_holds = b_holds || o == "b";
        // If "b" holds no card, nothing is tapped and the refusal is left for a later turn, while
        // play goes on below.
        if (b_holds) {
            autoplay_action a = tap(s, game_scene_names::pass_control, screen);
            refusal_shown_ = a.what == autoplay_action::kind::tap;
            return a;
        }
    }
    // On the tour, once each: the hint control lighting a pair, the draw row and the pass control.
    if (tour_ && pause_tour_started_ && !card_state::stop_playing && !card_state::pairing_a_pending &&
        !s.shown(game_scene_names::hint_light_box) && !s.shown(game_scene_names::hint_box)) {
        const hint_step step = hint_for(card_state::table, false).step;
        // Any other step gives no picture, and control falls through to the ordinary move.
        const char* shot = step == hint_step::pair ? "hint_pair" : step == hint_step::draw ? "hint_draw" : step == hint_step::pass ? "hint_pass" : nullptr;
        if (shot && !shots_taken_.count(shot)) {
            autoplay_action a = tap(s, game_scene_names::hint_control, screen);
            if (a.what == autoplay_action::kind::tap) pending_shot_ = shot;
            return a;
        }
    }
    // Reached only when nothing above claimed the call; when player_bot has no move, the bot
    // waits.
    if (const auto name = bot_.next_touch(game_scene_names::pass_control)) return tap(s, *name, screen);
    return {};
}

}  // namespace grumkin
