#include "sim/simulator.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/game_record.h"
#include "platform/random.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/process_state.h"
#include "scenes/results_scene.h"
#include "sim/ad_watch.h"
#include "sim/hint_bot.h"
#include "sim/menu_tour.h"
#include "sim/player_bot.h"
#include "sim/restart_check.h"
#include "sim/run_checks.h"
#include "sim/touch_anything_bot.h"
#include "table/card_state.h"

namespace grumkin {

using namespace sim_checks;

namespace {

using line_sink = std::function<void(const std::string&)>;

/// One run of the simulator: its bots, its watch on the ads and the probe, and what it counts.
class simulation_run {
public:
    simulation_run(const simulation_options& options, const line_sink& report, const line_sink& game_line);
    ~simulation_run() { engine::get().remove_frame_pump(network_pump_); }
    simulation_result run();

private:
    /// The game being played: what is counted of it, and the faults already reported for it.
    struct game_under_way {
        int number = 0;
        std::set<std::string> seen;  // one count per kind of fault and game
        double start = 0.0;
        double ended_at = -1.0;
        int passes = 0;
        int kills = 0;
        int lost_by = -1;
        std::uint64_t frames = 0;  // every frame it was under way, paused ones and ad panels' too
        std::uint64_t frames_of_play = 0;
        std::string loser;  // the process that showed it may be gone by the time the line is written
        bool ended_by_kill = false;
        ad_watch::outcome after_ads = ad_watch::outcome::none;
        bool ended() const { return ended_at >= 0.0; }
    };
    enum class after_kill { next_frame, game_over };

    void frame();
    double now() const { return clock_before_ + e_.time(); }
    std::uint64_t frames_to_next_kill();
    void violation(game_under_way& g, const std::string& what);
    std::string history_difference() const;
    std::string record_of_fault(const game_under_way& g);
    std::string start_from_menu(bool kept);

    void play(game_under_way& g);
    std::optional<pause_state> touch(game_under_way& g);
    bool left_by_touch(game_under_way& g, int losses_before_frame);
    void check(game_under_way& g, const std::optional<pause_state>& expect);
    void note_end(game_under_way& g);
    after_kill kill_and_restart(game_under_way& g);
    void start_next_game(game_under_way& g);

    const simulation_options& options_;
    const line_sink& report_;
    const line_sink& game_line_;
    engine& e_;
    end_counting_log log_;
    player_bot bot_;
    hint_bot hint_player_;
    menu_tour tour_;
    touch_anything_bot hand_;
    random_source tidy_draws_;
    ad_watch ads_;
    std::optional<probe_for_run> probe_;
    std::uint64_t network_pump_ = 0;
    random_source kill_draws_;
    simulation_result result_;

    std::uint64_t kill_at_ = 0;
    // Game time of the processes killed before this one: the clock of a restarted engine starts at 0.
    double clock_before_ = 0.0;
    int refused_before_ = 0;
    bool just_passed_ = false;
    int losses_of_left_runs_ = 0;
    int losses_before_ = -1;
    /// Games in the store's history before the run: each game of the run adds one, lost by its loser.
    std::size_t history_before_ = 0;
    std::string why_refused_;
};

// An ended game plays on for a while: a second end would be a counted fault.
constexpr double after_end = 10.0;

simulation_run::simulation_run(const simulation_options& options, const line_sink& report, const line_sink& game_line)
    : options_(options),
      report_(report),
      game_line_(game_line),
      e_(engine::get()),
      bot_(options.seed ^ 0x5eed5eed5eed5eedull),
      hint_player_(options.seed ^ 0x4171417141714171ull),
      // The hand that touches anything also takes the trips through the pause menu, unscripted.
      tour_(options.seed ^ 0x70a570a570a570a5ull, options.touch_anything ? 0 : options.menu_tour_one_in),
      hand_(options.seed ^ 0x7a7a7a7a7a7a7a7aull),
      tidy_draws_(options.seed ^ 0x71d171d171d171d1ull),
      ads_(options.seed ^ 0xad5ad5ad5ad5ad5aull),
      kill_draws_(options.seed ^ 0x6b696c6c6b696c6cull) {
    e_.reset();
    e_.set_log_sink(&log_);
    e_.random().seed_with(options.seed);
    log_.ads = &ads_;
    register_game_scenes();
    card_state::reset_card_table();
    probe_.emplace(options);
    // The game's probes do not hold its frames; here each frame waits for the ones on their way, so
    // that a seed plays the same frames however fast the network answers.
    network_pump_ = e_.add_frame_pump([] { online_probe::wait_for_fetches(10000); });
    result_.probe = probe_->description();
}

void simulation_run::frame() {
    e_.frame(options_.frame_seconds);
    ++result_.frames;
}

std::uint64_t simulation_run::frames_to_next_kill() {
    return options_.kill_every > 0 ? static_cast<std::uint64_t>(kill_draws_.range(1, 2 * options_.kill_every - 1)) : 0;
}

/// The games the run added to the store's history against those it played, by loser; empty when they agree.
std::string simulation_run::history_difference() const {
    const std::vector<played_game> history = prefs().load_history();
    std::array<int, 4> added{};
    for (std::size_t i = history_before_; i < history.size(); ++i)
        if (history[i].loser >= 0 && history[i].loser < 4) ++added[static_cast<std::size_t>(history[i].loser)];
    if (added == result_.lost) return {};
    const auto seats = [](const std::array<int, 4>& n) {
        return std::to_string(n[0]) + "/" + std::to_string(n[1]) + "/" + std::to_string(n[2]) + "/" + std::to_string(n[3]);
    };
    return "the history gained games lost " + seats(added) + " by a/b/c/d, the run's games were lost " +
           seats(result_.lost);
}

void simulation_run::violation(game_under_way& g, const std::string& what) {
    if (!g.seen.insert(what).second) return;
    ++result_.violations;
    report_("game " + std::to_string(g.number) + ": " + what + record_of_fault(g));
}

// The record that plays the game to the fault again, written out if it was kept in memory only.
std::string simulation_run::record_of_fault(const game_under_way& g) {
    if (!options_.recorder || !options_.recorder->recording()) return {};
    std::string dir = options_.violation_records;
    if (dir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/grumkin-sim-" + std::to_string(options_.seed);
    }
    const std::string file = options_.recorder->keep_current_in(dir + "/fault-game-" + std::to_string(g.number) + ".txt");
    return file.empty() ? " (its record could not be written)" : " (record: " + file + ")";
}

// A player starts from the main menu: its first frame probes, then the continue control when a game
// is kept (and the menu offers it), else the start control. Empty, or what went wrong.
std::string simulation_run::start_from_menu(bool kept) {
    e_.load_scene(menu_scene_names::scene);
    e_.frame(options_.frame_seconds);
    const bool offered = shown(menu_scene_names::continue_kept);
    e_.touch(offered ? menu_scene_names::continue_kept : menu_scene_names::start);
    e_.frame(options_.frame_seconds);
    result_.frames += 2;
    if (!e_.current_scene() || e_.current_scene()->name() != game_scene_names::scene)
        return std::string(offered ? "the continue" : "the start") + " control did not start a game (probing " +
               probe_->description() + ")";
    if (offered != kept) return kept ? "the menu did not offer the kept game" : "the menu offered a game not kept";
    return {};
}

simulation_result simulation_run::run() {
    const auto wall_start = std::chrono::steady_clock::now();
    history_before_ = prefs().load_history().size();
    std::optional<table_snapshot> kept_at_start = restart_check::kept_table(why_refused_);
    if (const std::string wrong = start_from_menu(kept_at_start.has_value()); !wrong.empty()) {
        ++result_.violations;
        report_(wrong);
        result_.probe = probe_->description();
        e_.reset();
        return result_;
    }
    kill_at_ = options_.kill_every > 0 ? result_.frames + frames_to_next_kill() : 0;
    refused_before_ = snapshot_keeper::tables_refused;
    for (int number = 1; number <= options_.games; ++number) {
        game_under_way g;
        g.number = number;
        log_.ends = 0;
        frame();  // the scene loads and deals, or puts the kept game back
        if (losses_before_ < 0) losses_before_ = stored_losses();  // a store without a run was cleared just now
        if (kept_at_start) {
            if (const std::string wrong = restart_check::restored_difference(*kept_at_start); !wrong.empty())
                violation(g, "continuing the kept game: " + wrong);
            ++result_.continued;
            if (game_line_) game_line_("continued a kept game: " + live_table_line());
            kept_at_start.reset();
        }
        play(g);
        if (log_.ends > 1) violation(g, "the game ended " + std::to_string(log_.ends) + " times");
        ++result_.games;
        if (game_line_)
            game_line_("game " + std::to_string(g.number) + ": loser " + g.loser + ", " + std::to_string(g.passes) +
                       " passes, " + std::to_string(static_cast<int>(g.ended_at - g.start)) + " s of game time, " +
                       std::to_string(g.frames) + " frames (" + std::to_string(g.frames_of_play) + " of play)" +
                       (options_.kill_every > 0 ? ", " + std::to_string(g.kills) + " kills" : std::string()));
        if (g.ended_by_kill) continue;  // the restart has already dealt the next game
        start_next_game(g);
    }
    if (const int recorded = ads_.losses_of_ended_runs() + losses_of_left_runs_ + stored_losses() - losses_before_;
        recorded != result_.games) {
        ++result_.violations;
        report_(std::to_string(recorded) + " losses recorded in the store for " + std::to_string(result_.games) + " games");
    }
    if (const std::string wrong = history_difference(); !wrong.empty()) {
        ++result_.violations;
        report_(wrong);
    }
    result_.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    result_.probes_served = probe_->served();
    result_.tours = tour_.tours();
    result_.ad_panels = ads_.panels();
    result_.videos_watched = ads_.rewards();
    result_.videos_closed_early = ads_.closed_early();
    result_.touch_kinds = hand_.kinds();
    result_.touch_moments = hand_.moments();
    result_.touches = hand_.total();
    result_.hints = hint_player_.hints();
    if (options_.recorder) options_.recorder->finish();
    e_.reset();
    return result_;
}

void simulation_run::play(game_under_way& g) {
    g.start = now();
    while (true) {
        const std::optional<pause_state> expect = touch(g);
        just_passed_ = false;
        const int losses_before_frame = options_.touch_anything ? stored_losses() : 0;
        ads_.before_frame();
        frame();
        ++g.frames;
        ads_.after_frame([&](const std::string& what) { violation(g, what); });
        // A watched video's reward has started the next game; an early close has abandoned this
        // one. Either way the table has been reset for a scene that has not dealt yet.
        if ((g.after_ads = ads_.take_outcome()) != ad_watch::outcome::none) {
            while (tour_.under_way()) tour_.next(false);  // a trip through a scene that has gone ends with it
            return;
        }
        if (left_by_touch(g, losses_before_frame)) continue;
        for (const std::string& broken : check_frame()) violation(g, broken);
        if (!g.ended() && in_game_scene() && e_.time_scale() > 0.0f && !ad_watch::panel_up() &&
            ++g.frames_of_play > options_.play_frame_limit) {
            violation(g, "no end after " + std::to_string(options_.play_frame_limit) + " frames of play: " +
                             live_table_line());
            return;
        }
        check(g, expect);
        if (log_.ends > 0 && !g.ended()) note_end(g);
        if (options_.kill_every > 0 && result_.frames >= kill_at_) {
            if (kill_and_restart(g) == after_kill::game_over) return;
            continue;
        }
        if (g.ended() && now() - g.ended_at >= after_end) return;
        if (!g.ended() && now() - g.start > options_.game_time_limit) {
            violation(g, "no end after " + std::to_string(static_cast<int>(options_.game_time_limit)) + " s");
            return;
        }
    }
}

/// This frame's touches: the ad panel's, a tour step's, the careful player's, the other hand's.
/// What the pause menu must show after a tour step.
std::optional<pause_state> simulation_run::touch(game_under_way& g) {
    const bool in_play = !g.ended() && in_game_scene() && shown(game_scene_names::game_panel);
    std::optional<pause_state> expect;
    if (ad_watch::panel_up()) {
        if (const auto touch = ads_.touch()) e_.touch(*touch);  // an ad panel takes every touch
    } else if (const auto step = tour_.next(in_play)) {
        if (step->touch.empty())
            e_.press_back();
        else
            e_.touch(step->touch);
        expect = step->expect;
    } else if (const auto touch = !table_still()          ? std::nullopt
                                  : options_.hint_player ? hint_player_.next_touch(*e_.current_scene())
                                                         : bot_.next_touch(game_scene_names::pass_control)) {
        g.passes += *touch == game_scene_names::pass_control;
        e_.touch(*touch);
        if (options_.touch_anything) just_passed_ = *touch == game_scene_names::pass_control;
    } else if (options_.touch_anything && in_game_scene() && tidy_draws_.range(1, 8) == 1) {
        // The careful player closes whatever the other hand opened, in its own time.
        if (const char* close = closing_control()) e_.touch(close);
    }
    if (options_.touch_anything && in_game_scene() && !ad_watch::panel_up()) {
        for (const auto& t : hand_.touches(*e_.current_scene(), just_passed_, g.ended())) {
            if (t.empty())
                e_.press_back();
            else
                e_.touch(t);
        }
    }
    return expect;
}

/// The restart or exit control left this game unfinished: it is not counted, and the next one
/// starts as a player starts it. Exit ends the run and records it.
bool simulation_run::left_by_touch(game_under_way& g, int losses_before_frame) {
    if (!options_.touch_anything || g.ended() || !left_the_game()) return false;
    ++result_.left_by_touch;
    if (!in_game_scene()) {
        losses_of_left_runs_ += losses_before_frame;
        if (const std::string wrong = start_from_menu(false); !wrong.empty()) violation(g, "after exit: " + wrong);
    }
    frame();
    g.start = now();
    g.passes = 0;
    g.frames = g.frames_of_play = 0;
    log_.ends = 0;
    return true;
}

/// The pause menu against the tour step, and the panels and kept tables that must never show.
void simulation_run::check(game_under_way& g, const std::optional<pause_state>& expect) {
    if (expect && !ad_watch::panel_up())  // an ad that came up on this frame took over from the menu
        if (const std::string wrong = check_pause_state(*expect); !wrong.empty()) violation(g, wrong);
    if (shown(game_scene_names::offline_panel))
        violation(g, "the off-line panel came up (probing " + probe_->description() + ")");
    if (snapshot_keeper::tables_refused != refused_before_) {
        refused_before_ = snapshot_keeper::tables_refused;
        violation(g, "a quiet table failed the snapshot's checks: " + snapshot_keeper::last_refusal);
    }
}

/// The end was logged: the loser named must hold the grumkin, with every other card discarded.
void simulation_run::note_end(game_under_way& g) {
    g.ended_at = now();
    g.loser = audioscript::loser_is;
    const std::string holder = live_facts().grumkin_holder();
    if (audioscript::loser_is != holder) violation(g, "loser " + audioscript::loser_is + ", grumkin held by " + holder);
    int discarded = 0;
    for (const auto& o : card_state::card_owner) discarded += o == "destroy";
    if (discarded != 48) violation(g, std::to_string(discarded) + " cards discarded at the end");
    if (holder.size() == 1 && holder[0] >= 'a' && holder[0] <= 'd') ++result_.lost[g.lost_by = holder[0] - 'a'];
}

/// Kills the process's game state, keeping the store, and starts again from the menu as a player
/// would; checks that the table kept last comes back.
simulation_run::after_kill simulation_run::kill_and_restart(game_under_way& g) {
    kill_at_ = result_.frames + frames_to_next_kill();
    ++result_.kills;
    ++g.kills;
    // All a kill leaves is the store, which must hold the table written last.
    const auto kept = restart_check::kept_table(why_refused_);
    if (!why_refused_.empty()) violation(g, "the kept game is refused: " + why_refused_);
    if (kept.has_value() != snapshot_keeper::last_saved.has_value() || (kept && !(*kept == *snapshot_keeper::last_saved)))
        violation(g, "the store does not hold the table kept last");
    clock_before_ += e_.time();
    if (options_.recorder) options_.recorder->cut_by_kill();
    if (options_.restart_ads) options_.restart_ads();
    e_.reset();
    e_.set_log_sink(&log_);
    register_game_scenes();
    reset_process_state();
    refused_before_ = snapshot_keeper::tables_refused;
    tour_.abandon();
    ads_.killed();
    if (const std::string wrong = start_from_menu(kept.has_value()); !wrong.empty()) {
        violation(g, "after a kill: " + wrong);
        card_state::reset_card_table();
        e_.load_scene(game_scene_names::scene);
    }
    frame();
    if (kept) {
        ++result_.continued;
        if (const std::string wrong = restart_check::restored_difference(*kept); !wrong.empty())
            violation(g, "restored after a kill: " + wrong);
        // A kill between the last discard and the result panel: the end is played again.
        if (g.ended()) {
            if (g.lost_by >= 0) --result_.lost[g.lost_by];
            g.ended_at = -1.0;
            g.lost_by = -1;
            log_.ends = 0;
        }
    } else if (g.ended()) {
        // The game was over and counted; the restart dealt the next one.
        g.ended_by_kill = true;
        return after_kill::game_over;
    } else {
        // Killed before anything of this game was kept: the restart is a new game in its place.
        ++result_.abandoned;
        g.start = now();
        g.passes = 0;
        // Frames of the game lost to the kill must not count towards the stuck table of its replacement.
        g.frames = g.frames_of_play = 0;
        log_.ends = 0;
    }
    return after_kill::next_frame;
}

/// The next game starts as a player starts it: from the result panel's control, or from the menu
/// after an abandon; a reward has started it already.
void simulation_run::start_next_game(game_under_way& g) {
    bool next_started = g.after_ads == ad_watch::outcome::new_game;
    if (g.after_ads == ad_watch::outcome::abandoned) {
        e_.frame(options_.frame_seconds);  // the menu's first frame probes
        e_.touch(menu_scene_names::start);
        e_.frame(options_.frame_seconds);
        result_.frames += 2;
        next_started = in_game_scene();
        if (!next_started) violation(g, "the start control did not start a game after an abandon");
    } else if (!next_started && g.ended()) {
        // A pause the other hand took just before the end is closed first, as a player would.
        for (int tries = 0; tries < 8 && closing_control(); ++tries) {
            e_.touch(closing_control());
            frame();
        }
        e_.touch(results_names::new_game);
        frame();
        const game_object* panel = e_.current_scene() ? e_.current_scene()->find(results_names::panel) : nullptr;
        next_started = panel && !panel->active_self() && card_state::card_owner[0] == "nomad";
        if (!next_started) violation(g, "the new-game control did not start a new game");
    }
    if (!next_started) {
        card_state::reset_card_table();
        e_.load_scene(game_scene_names::scene);
    }
}

}  // namespace

simulation_result run_simulation(const simulation_options& options, const line_sink& report, const line_sink& game_line) {
    simulation_run run(options, report, game_line);
    return run.run();
}

}  // namespace grumkin
