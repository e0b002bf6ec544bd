#include "menus/pause_menu_behaviour.h"
#include "game/scene_names.h"

#include <climits>

#include "table/card_state.h"
#include "game/snapshot_keeper.h"
#include "menus/online_probe.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "game/loss_record.h"

namespace grumkin {

void PauseMenuBehaviour::start() { apply_audio_settings(); }

void PauseMenuBehaviour::update() {
    if (engine::get().back_key_down()) pause();
    if (play_requests::ads_is_destroyed_end_game) {
        play_requests::ads_is_destroyed_end_game = false;
        exit();
    }
    if (check_internet) {
        check_internet = false;
        show_panel_on_failure_ = true;
        check_net();
    }
    take_probe_answer();
    // The player who pressed OK waits on the probe; a pass's probe holds up no one.
    show_checking(offline_ok, hide_panel_on_pass_ && probing());
}

void PauseMenuBehaviour::take_probe_answer() {
    const auto text = take_probe_text();
    if (!text) return;
    const bool passed = online_probe::passes(*text, probe_config().marker);
    if (text->empty() || (show_panel_on_failure_ && !passed)) offline();
    if (hide_panel_on_pass_ && passed) {
        offline_panel_aside_ = false;
        show(panelchknet, false);
    }
    // The OK of a panel that stays: the player is told why nothing closed.
    if (hide_panel_on_pass_ && !passed) say_still_offline();
    show_panel_on_failure_ = hide_panel_on_pass_ = false;
}

void PauseMenuBehaviour::offline() {
    // Behind a pause the panel waits for play to go on, not over the pause panel.
    if (paused_)
        offline_panel_aside_ = true;
    else
        enable_panelchknet();
}

void PauseMenuBehaviour::pause() {
    if (!paused_) stopped_before_pause_ = card_state::stop_playing;
    paused_ = true;
    card_state::stop_playing = true;
    if (is_options) {
        close_options();
        return;
    }
    show(gamepanel, false);
    // The off-line panel, drawn over the pause panel, steps aside until play goes on.
    if (panelchknet && panelchknet->active_self()) {
        offline_panel_aside_ = true;
        show(panelchknet, false);
    }
    show(pausepanel, true);
    engine::get().set_time_scale(0.0f);
}

void PauseMenuBehaviour::continuegame() {
    // Clearing the flag outright would let the user draw and pair during the computer seats'
    // turn, which corrupts the table (more than 24 pairs, cards lost).
    card_state::stop_playing = paused_ && stopped_before_pause_;
    paused_ = false;
    show(pausepanel, false);
    show(gamepanel, true);
    if (offline_panel_aside_) {
        offline_panel_aside_ = false;
        enable_panelchknet();
    }
    engine::get().set_time_scale(card_state::game_time_scale);
}

void PauseMenuBehaviour::options() {
    is_options = true;
    show(pausepanel, false);
    show(optionpanel, true);
}

void PauseMenuBehaviour::close_options() {
    is_options = false;
    show(optionpanel, false);
    show(pausepanel, true);
}

void PauseMenuBehaviour::restartGame() {
    // Without the reset the new game would keep the paused game's stop_playing, selection and
    // counters: its cards would refuse every touch and a stale pair counter could end it early.
    snapshot_keeper::forget_saved_game();
    card_state::reset_card_table();
    engine::get().load_scene(scene_names::game);
}

void PauseMenuBehaviour::exit() {
    // The game left is never offered again, even if the process dies before the record is written.
    snapshot_keeper::forget_saved_game();
    kv_store& store = prefs();
    const int highscore = loss_record::read(store, loss_record::highscore);
    // Wide enough for three stored counters of any size; stored clamped to what the store holds.
    long long sum = 0;
    for (int seat = 1; seat < 4; ++seat) sum += loss_record::read(store, loss_record::lost[seat]);
    if (sum > highscore) store.set(loss_record::highscore, sum > INT_MAX ? INT_MAX : static_cast<int>(sum));
    store.set(loss_record::savegame, 0);
    loss_record::zero_run_counters(store);
    card_state::reset_card_table();
    engine::get().load_scene(scene_names::menu);
}

void PauseMenuBehaviour::disable_panelchknet() {
    hide_panel_on_pass_ = true;
    check_net();
}

void PauseMenuBehaviour::check_net() { start_probe(); }

}  // namespace grumkin
