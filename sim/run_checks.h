#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/table_invariants.h"
#include "menus/online_probe.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "sim/ad_watch.h"
#include "sim/menu_tour.h"
#include "sim/simulator.h"

// What the simulator looks at between frames: the scene's panels, the table's rules, the store.
namespace grumkin::sim_checks {

/// Drops the game's log lines but counts the end-of-game lines, and shows the ads' lines to their watch.
class end_counting_log final : public log_sink {
public:
    void write(std::string_view line) override {
        if (line.substr(0, 13) == "Only grumkin ") ++ends;
        if (ads) ads->note(line);
    }
    int ends = 0;
    ad_watch* ads = nullptr;
};

/// Points the probe at the simulator's own page for the run, or at the one it was given.
class probe_for_run {
public:
    explicit probe_for_run(const simulation_options& o);
    ~probe_for_run() { probe_config() = saved_; }
    const std::string& description() const { return description_; }
    std::size_t served() const { return server_ ? server_->requests() : 0; }

private:
    static constexpr std::string_view page = "simulated-connectivity-ok\n";
    static constexpr std::string_view marker = "connectivity-ok";
    probe_settings saved_;
    std::unique_ptr<probe_page> server_;
    std::string description_;
};

/// The card objects of the game scene, in card-number order; empty in another scene.
std::vector<game_object*> card_objects();
/// The table's facts as the game scene shows them now.
table_facts live_facts();
/// Every broken rule of the table, then of the engine.
std::vector<std::string> check_frame();
/// The object of that name in the current scene is shown.
bool shown(const char* name);
bool in_game_scene();
/// The control that closes the topmost panel over the table, or nothing when none is open.
const char* closing_control();
/// The game in progress is gone: the scene is another, or the table was reset for a new deal.
bool left_the_game();
/// What the pause menu shows against what a tour step expects; empty when they agree.
std::string check_pause_state(pause_state expect);
/// The game scene is quiet: a careful player waits for the cards to land before the next touch, as
/// the table is kept only while it is still.
bool table_still();
/// The table of the current scene in the kept text, on one line.
std::string live_table_line();
/// The losses the store records for the run, all seats together.
int stored_losses();

}  // namespace grumkin::sim_checks
