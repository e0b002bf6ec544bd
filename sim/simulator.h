#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace grumkin {

namespace game_record {
class recorder;
}

/// A page the run serves to itself on loopback for the on-line probe.
class probe_page {
public:
    virtual ~probe_page() = default;
    virtual std::string url() const = 0;
    /// Requests it has answered.
    virtual std::size_t requests() const = 0;
};

struct simulation_options {
    int games = 1;
    std::uint64_t seed = 1;
    /// Real seconds per frame; the game's time scale applies on top.
    float frame_seconds = 1.0f / 60.0f;
    /// A game that has not ended after this much game time counts as a violation.
    double game_time_limit = 7200.0;
    /// The page the on-line probe fetches, and its marker. Empty: the simulator serves a page of its
    /// own on loopback and points the probe at it for the run.
    std::string probe_url;
    std::string probe_marker;
    /// Starts the page the run serves itself when `probe_url` is empty, answering `body` with 200.
    /// The caller picks the server, as only the application chooses backends.
    std::function<std::unique_ptr<probe_page>(std::string_view body)> serve_probe_page;
    /// A trip through the pause menu starts on a frame in play with a chance of 1 in this; 0: never.
    int menu_tour_one_in = 600;
    /// About every this many frames (at random, from 1 to twice this), the game is killed: the scene and
    /// the process-wide game state dropped, the store kept, and the game restarted from the main menu,
    /// continuing the kept game when there is one. 0: never.
    int kill_every = 0;
    /// Called at each kill, before the scene goes: puts a fresh ads provider in place of the one set, as a
    /// killed process loses the results on their way and the panels shown. Empty: the provider is kept.
    std::function<void()> restart_ads;
    /// Besides the careful player, a hand touches anything at any moment (see `touch_anything_bot`);
    /// the pause-menu trips are left to it.
    bool touch_anything = false;
    /// Seat "a" is played by the hint alone (see `hint_bot`) in place of the careful player.
    bool hint_player = false;
    /// A game still going after this many frames of play (paused frames and ad panels not counted)
    /// is a stuck table.
    std::uint64_t play_frame_limit = 60000;
    /// The games' recorder, if any: a kill cuts the record, and a game with a violation has its record
    /// written (when it is not already) into `violation_records`, or a directory of the run's own in the
    /// system's temporary one, which the report names.
    game_record::recorder* recorder = nullptr;
    std::string violation_records;
};

struct simulation_result {
    int games = 0;
    int violations = 0;
    std::array<int, 4> lost{};  // by a, b, c, d
    double seconds = 0.0;       // wall clock
    std::uint64_t frames = 0;
    /// Where the probe looked, as the run's report states it.
    std::string probe;
    /// Requests the simulator's own page answered (0 when the probe looked elsewhere).
    std::size_t probes_served = 0;
    /// Trips through the pause menu.
    int tours = 0;
    /// Kills, restarts that continued the kept game, and games lost to a kill before anything was kept.
    int kills = 0;
    int continued = 0;
    int abandoned = 0;
    /// Ad panels the bot closed; videos it watched to their reward; videos it closed before.
    int ad_panels = 0;
    int videos_watched = 0;
    int videos_closed_early = 0;
    /// With `touch_anything`: its touches by kind and by moment, and the games it left by the restart
    /// or exit control before they ended.
    std::map<std::string, long long> touch_kinds;
    std::map<std::string, long long> touch_moments;
    long long touches = 0;
    int left_by_touch = 0;
    /// With `hint_player`: presses of the hint control.
    long long hints = 0;
};

/// Plays whole games headless through the real scenes: the first game is started from the menu
/// scene's start control, the next ones from the result panel. A bot on seat "a" only touches card
/// objects and the pass control, and now and then takes a trip through the pause menu; the
/// computer seats play by their rule. Passing the turn probes the network, over the process's HTTP
/// client. Checks the table's invariants and the pause menu's state after every frame and reports
/// every violation through `report`. With kills, also checks that every restart puts back the table
/// last kept.
simulation_result run_simulation(const simulation_options& options,
                                 const std::function<void(const std::string&)>& report,
                                 const std::function<void(const std::string&)>& game_line = {});

}  // namespace grumkin
