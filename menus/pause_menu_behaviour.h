#pragma once

#include <memory>
#include <string>

#include "game/play_requests.h"
#include "menus/menu_panels.h"
#include "platform/game_object.h"

namespace grumkin {

/// The game scene's menu component: pausing and resuming, the options and how-to-play panels,
/// restarting, abandoning the game with its record, and the in-game on-line probe.
class PauseMenuBehaviour final : public menu_panels {
public:
    /// Passing the turn asks for an on-line probe on the next frame.
    static inline bool& check_internet = play_requests::check_internet;  // raised by a pass

    // Set by the scene.
    game_object* pausepanel = nullptr;
    game_object* optionpanel = nullptr;
    game_object* gamepanel = nullptr;
    /// The off-line panel's OK: its caption says the connection is being checked while its probe is on its way.
    game_object* offline_ok = nullptr;

    /// True while the options panel was opened from the pause panel.
    bool is_options = false;

    /// Stops play and shows the pause panel at time scale 0; from the options, goes back to the pause panel.
    void pause();
    /// Hides the pause panel and goes on at game speed. Play is stopped again if it was stopped
    /// when the pause began (the computer seats' turn goes on; they give the turn back).
    void continuegame();
    void options();
    void close_options();
    /// A new game: the card table back to its initial state, then the game scene loaded again.
    void restartGame();
    /// Abandons the game: records the run's high score, clears the run, resets the table, back to the menu.
    void exit();
    /// Probes again; hides `panelchknet` only when the probe passes.
    void disable_panelchknet();
    /// Probes the network without waiting (one probe at a time: asked again while one is on its
    /// way, that one's answer serves). The first frame after the answer comes shows `panelchknet`
    /// on an empty answer, and acts for whoever asked: the pass of the turn and the dismissal.
    void check_net();
    void start() override;
    void update() override;

private:
    /// Paused by `pause`, not yet continued.
    bool paused_ = false;
    /// Whether play was stopped when the pause began: the computer seats held the turn.
    bool stopped_before_pause_ = false;
    /// The off-line panel was up when the pause began: it comes back when play goes on.
    bool offline_panel_aside_ = false;

    void take_probe_answer();
    /// A probe found the device off line: the panel shows, or waits behind a pause.
    void offline();
    /// Who waits for the probe's answer: a pass of the turn (the panel on a failure) and the
    /// panel's dismissal (hidden on a pass).
    bool show_panel_on_failure_ = false;
    bool hide_panel_on_pass_ = false;
};

}  // namespace grumkin
