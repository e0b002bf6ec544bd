#pragma once

#include <memory>
#include <string>

#include "menus/menu_panels.h"
#include "menus/statistics_page.h"
#include "platform/game_object.h"

namespace grumkin {

/// The component of the menu scene: its panels, the audio settings, the start-time on-line probe,
/// the start of a game, the high score, the store page and quitting.
class MenuBehaviour final : public menu_panels {
public:
    // Set by the scene.
    game_object* panelpp = nullptr;
    game_object* paneloptions = nullptr;
    game_object* panelhighscore = nullptr;
    game_object* txthighscore = nullptr;
    /// The start control: while the player waits on the probe its caption says the connection is being checked.
    game_object* start_control = nullptr;
    /// The high-score panel's title, and the control that turns between its two pages.
    game_object* high_score_title = nullptr;
    game_object* high_score_page_control = nullptr;
    /// The panel's second page.
    statistics_page statistics;
    /// The control that continues the kept game, beside start; shown only when a kept game passes its checks.
    game_object* continue_control = nullptr;
    /// The game's name, in the continue control's row; hidden while the control shows.
    game_object* title = nullptr;

    /// One line each, shown at start when the store says what the player writes is not kept on this
    /// device (in memory only) or cannot be saved there (a record read but not written).
    game_object* record_not_kept = nullptr;
    game_object* record_read_only = nullptr;

    /// Set by the start-time probe when it passes; never set back.
    bool is_connected_to_internet = false;

    /// Loads the game scene when the start-time probe passed; otherwise shows `panelchknet`. Pressed
    /// while that probe is on its way, it acts in the frame its answer comes.
    void startGame();
    /// The same on-line rule as `startGame`, then the game scene with the kept game put back in place of a deal.
    void continue_kept_game();
    /// Loads the menu scene afresh, probe included.
    void main_menu();
    /// Quits the application.
    void exit();
    void enable_options();
    void disable_options();
    void enable_pp();
    void disable_pp();
    /// Writes the stored high score into `txthighscore`'s label and shows `panelhighscore`, on its first page.
    void enable_highscore();
    /// The page control's handler: the other page of the high-score panel, announced.
    void turn_high_score_page();
    bool statistics_shown() const { return statistics_shown_; }
    void disable_highscore();
    /// Hides `panelchknet` without probing again.
    void disable_panelchknet();

    void start() override;
    void update() override;

private:
    enum class start_press { none, new_game, kept_game };
    void offer_kept_game();
    void take_probe_answer();
    /// The on-line rule of both start controls, then the game scene.
    void enter_game(start_press press);

    void show_high_score_page(bool statistics);

    bool statistics_shown_ = false;
    /// A start pressed while the probe was on its way, carried out when its answer comes.
    start_press waiting_press_ = start_press::none;
};

}  // namespace grumkin
