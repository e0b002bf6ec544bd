#include "sim/simulator.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <set>
#include <stdexcept>

#include "table/card_state.h"
#include "game/single_card.h"
#include "game/table_invariants.h"
#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "game/loss_record.h"
#include "scenes/results_scene.h"
#include "platform/sequence.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"
#include "sim/ad_watch.h"
#include "sim/menu_tour.h"
#include "sim/player_bot.h"
#include "sim/process_kill.h"
#include "sim/touch_anything_bot.h"
#include "menus/online_probe.h"
#include "scenes/menu_scene.h"
#include "scenes/process_state.h"

namespace grumkin {

namespace {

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

/// The card objects of the game scene, in card-number order; empty in another scene.
std::vector<game_object*> card_objects() {
    const scene* s = engine::get().current_scene();
    const game_object* dealer = s ? s->find(game_scene_names::dealer) : nullptr;
    const single_card* d = dealer ? dealer->get_component<single_card>() : nullptr;
    return d ? d->AllCards : std::vector<game_object*>{};
}

table_facts live_facts() { return table_facts::live(card_objects(), audioscript::loser_is); }

/// Every broken rule of the table, then of the engine.
std::vector<std::string> check_frame() {
    std::vector<std::string> broken = broken_table_rules(live_facts());
    const scene* s = engine::get().current_scene();
    const std::size_t running = s ? s->sequences().size() : 0;
    if (sequence::live_count() != running)
        broken.push_back(std::to_string(sequence::live_count()) + " sequences alive, " + std::to_string(running) +
                         " in the scene");
    return broken;
}

bool shown(const char* name) {
    const scene* s = engine::get().current_scene();
    const game_object* o = s ? s->find(name) : nullptr;
    return o && o->active_in_hierarchy();
}

bool in_game_scene() {
    const scene* s = engine::get().current_scene();
    return s && s->name() == game_scene_names::scene;
}

/// The control that closes the topmost panel over the table, or nothing when none is open.
const char* closing_control() {
    using namespace game_scene_names;
    if (shown(how_to_play_panel)) return close_how_to_play;
    if (shown(options_panel)) return close_options;
    if (shown(offline_panel)) return offline_dismiss;
    if (shown(pause_panel)) return continue_game;
    return nullptr;
}

/// The game in progress is gone: the scene is another, or the table was reset for a new deal.
bool left_the_game() {
    if (!in_game_scene()) return true;
    for (const auto& o : card_state::card_owner)
        if (o != "nomad") return false;
    return true;
}

/// What the pause menu shows against what a tour step expects; empty when they agree.
std::string check_pause_state(pause_state expect) {
    using namespace game_scene_names;
    engine& e = engine::get();
    const bool playing = shown(game_panel) && !shown(pause_panel) && !shown(options_panel);
    const bool paused = !shown(game_panel) && shown(pause_panel) && !shown(options_panel);
    const bool options_open = !shown(game_panel) && !shown(pause_panel) && shown(options_panel);
    switch (expect) {
        case pause_state::playing:
            if (!playing) return "play did not resume: panels wrong";
            if (e.time_scale() != card_state::game_time_scale) return "play resumed at time scale " + std::to_string(e.time_scale());
            return {};
        case pause_state::paused:
        case pause_state::options:
            if (expect == pause_state::paused ? !paused : !options_open) return "pause menu shows the wrong panels";
            if (e.time_scale() != 0.0f) return "paused at time scale " + std::to_string(e.time_scale());
            // A game that ends in the frame of the pause clears the flag for its result panel.
            if (!card_state::stop_playing && !card_state::game_ended) return "paused with play not stopped";
            return {};
    }
    return {};
}

/// Points the probe at the simulator's own page for the run, or at the one it was given.
class probe_for_run {
public:
    explicit probe_for_run(const simulation_options& o) : saved_(probe_config()) {
        if (!o.probe_url.empty()) {
            probe_config() = {o.probe_url, o.probe_marker};
            description_ = o.probe_url + " (marker \"" + o.probe_marker + "\")";
            return;
        }
        if (!o.serve_probe_page) throw std::invalid_argument("a simulation needs a probe page: a URL or a server for its own");
        server_ = o.serve_probe_page(page);
        probe_config() = {server_->url(), std::string(marker)};
        description_ = probe_config().url + " (its own loopback page, marker \"" + std::string(marker) + "\")";
    }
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

/// The game scene is quiet: a careful player waits for the cards to land before the next touch, as
/// the table is kept only while it is still.
bool table_still() {
    const scene* s = engine::get().current_scene();
    const game_object* o = s ? s->find(game_scene_names::keeper) : nullptr;
    const snapshot_keeper* k = o ? o->get_component<snapshot_keeper>() : nullptr;
    return k && k->quiet();
}

/// The table of the current scene in the kept text, on one line.
std::string live_table_line() {
    const scene* s = engine::get().current_scene();
    std::vector<game_object*> cards;
    for (const auto& name : card_state::pack_names()) cards.push_back(s ? s->find(name) : nullptr);
    std::string body = table_snapshot::take(cards).encode().body;
    for (char& c : body)
        if (c == '\n') c = ';';
    return body;
}

int stored_losses() {
    int sum = 0;
    for (const char* key : loss_record::lost) sum += prefs().get(key);
    return sum;
}

}  // namespace

simulation_result run_simulation(const simulation_options& options,
                                 const std::function<void(const std::string&)>& report,
                                 const std::function<void(const std::string&)>& game_line) {
    engine& e = engine::get();
    e.reset();
    end_counting_log log;
    e.set_log_sink(&log);
    e.random().seed_with(options.seed);
    player_bot bot(options.seed ^ 0x5eed5eed5eed5eedull);
    // The hand that touches anything also takes the trips through the pause menu, unscripted.
    menu_tour tour(options.seed ^ 0x70a570a570a570a5ull, options.touch_anything ? 0 : options.menu_tour_one_in);
    touch_anything_bot hand(options.seed ^ 0x7a7a7a7a7a7a7a7aull);
    random_source tidy_draws(options.seed ^ 0x71d171d171d171d1ull);
    ad_watch ads(options.seed ^ 0xad5ad5ad5ad5ad5aull);
    log.ads = &ads;
    register_game_scenes();
    card_state::reset_card_table();
    const probe_for_run probe(options);
    // The game's probes do not hold its frames; here each frame waits for the ones on their way, so
    // that a seed plays the same frames however fast the network answers.
    struct network_between_frames {
        std::uint64_t id = engine::get().add_frame_pump([] { online_probe::wait_for_fetches(10000); });
        ~network_between_frames() { engine::get().remove_frame_pump(id); }
    } network;

    simulation_result result;
    result.probe = probe.description();
    const auto wall_start = std::chrono::steady_clock::now();
    // An ended game plays on for a while: a second end would be a counted fault.
    constexpr double after_end = 10.0;

    // A player starts from the main menu: its first frame probes, then the continue control when a game
    // is kept (and the menu offers it), else the start control. Empty, or what went wrong.
    const auto start_from_menu = [&](bool kept) -> std::string {
        e.load_scene(menu_scene_names::scene);
        e.frame(options.frame_seconds);
        const bool offered = shown(menu_scene_names::continue_kept);
        e.touch(offered ? menu_scene_names::continue_kept : menu_scene_names::start);
        e.frame(options.frame_seconds);
        result.frames += 2;
        if (!e.current_scene() || e.current_scene()->name() != game_scene_names::scene)
            return std::string(offered ? "the continue" : "the start") + " control did not start a game (probing " +
                   probe.description() + ")";
        if (offered != kept) return kept ? "the menu did not offer the kept game" : "the menu offered a game not kept";
        return {};
    };
    std::string why_refused;
    std::optional<table_snapshot> kept_at_start = process_kill::kept_table(why_refused);
    if (const std::string wrong = start_from_menu(kept_at_start.has_value()); !wrong.empty()) {
        ++result.violations;
        report(wrong);
        result.probe = probe.description();
        e.reset();
        return result;
    }
    random_source kill_draws(options.seed ^ 0x6b696c6c6b696c6cull);
    const auto frames_to_next_kill = [&]() -> std::uint64_t {
        return options.kill_every > 0 ? static_cast<std::uint64_t>(kill_draws.range(1, 2 * options.kill_every - 1)) : 0;
    };
    std::uint64_t kill_at = options.kill_every > 0 ? result.frames + frames_to_next_kill() : 0;
    // Game time of the processes killed before this one: the clock of a restarted engine starts at 0.
    double clock_before = 0.0;
    const auto now = [&] { return clock_before + e.time(); };
    int refused_before = snapshot_keeper::tables_refused;
    bool just_passed = false;
    int losses_of_left_runs = 0;
    int losses_before = -1;
    for (int g = 1; g <= options.games; ++g) {
        std::set<std::string> seen;  // one count per kind of fault and game
        auto violation = [&](const std::string& what) {
            if (!seen.insert(what).second) return;
            ++result.violations;
            report("game " + std::to_string(g) + ": " + what);
        };
        log.ends = 0;
        e.frame(options.frame_seconds);  // the scene loads and deals, or puts the kept game back
        ++result.frames;
        if (losses_before < 0) losses_before = stored_losses();  // a store without a run was cleared just now
        if (kept_at_start) {
            if (const std::string wrong = process_kill::restored_difference(*kept_at_start); !wrong.empty())
                violation("continuing the kept game: " + wrong);
            ++result.continued;
            if (game_line) game_line("continued a kept game: " + live_table_line());
            kept_at_start.reset();
        }
        double start = now();
        double ended_at = -1.0;
        int passes = 0;
        int kills = 0;
        int lost_by = -1;
        std::uint64_t frames_of_play = 0;
        std::string loser;  // the process that showed it may be gone by the time the line is written
        bool ended_by_kill = false;
        ad_watch::outcome after_ads = ad_watch::outcome::none;
        while (true) {
            const bool in_play = ended_at < 0.0 && in_game_scene() && shown(game_scene_names::game_panel);
            std::optional<pause_state> expect;
            if (ad_watch::panel_up()) {
                if (const auto touch = ads.touch()) e.touch(*touch);  // an ad panel takes every touch
            } else if (const auto step = tour.next(in_play)) {
                if (step->touch.empty())
                    e.press_back();
                else
                    e.touch(step->touch);
                expect = step->expect;
            } else if (const auto touch = table_still() ? bot.next_touch(game_scene_names::pass_control) : std::nullopt) {
                passes += *touch == game_scene_names::pass_control;
                e.touch(*touch);
                if (options.touch_anything) just_passed = *touch == game_scene_names::pass_control;
            } else if (options.touch_anything && in_game_scene() && tidy_draws.range(1, 8) == 1) {
                // The careful player closes whatever the other hand opened, in its own time.
                if (const char* close = closing_control()) e.touch(close);
            }
            if (options.touch_anything && in_game_scene() && !ad_watch::panel_up()) {
                for (const auto& t : hand.touches(*e.current_scene(), just_passed, ended_at >= 0.0)) {
                    if (t.empty())
                        e.press_back();
                    else
                        e.touch(t);
                }
            }
            just_passed = false;
            const int losses_before_frame = options.touch_anything ? stored_losses() : 0;
            ads.before_frame();
            e.frame(options.frame_seconds);
            ++result.frames;
            ads.after_frame(violation);
            // A watched video's reward has started the next game; an early close has abandoned this
            // one. Either way the table has been reset for a scene that has not dealt yet.
            if ((after_ads = ads.take_outcome()) != ad_watch::outcome::none) {
                while (tour.under_way()) tour.next(false);  // a trip through a scene that has gone ends with it
                break;
            }
            if (options.touch_anything && ended_at < 0.0 && left_the_game()) {
                // The restart or exit control left this game unfinished: it is not counted, and the
                // next one starts as a player starts it. Exit ends the run and records it.
                ++result.left_by_touch;
                if (!in_game_scene()) {
                    losses_of_left_runs += losses_before_frame;
                    if (const std::string wrong = start_from_menu(false); !wrong.empty()) violation("after exit: " + wrong);
                }
                e.frame(options.frame_seconds);
                ++result.frames;
                start = now();
                passes = 0;
                frames_of_play = 0;
                log.ends = 0;
                continue;
            }
            for (const std::string& broken : check_frame()) violation(broken);
            if (ended_at < 0.0 && in_game_scene() && e.time_scale() > 0.0f && !ad_watch::panel_up() &&
                ++frames_of_play > options.play_frame_limit) {
                violation("no end after " + std::to_string(options.play_frame_limit) + " frames of play: " +
                          live_table_line());
                break;
            }
            if (expect && !ad_watch::panel_up())  // an ad that came up on this frame took over from the menu
                if (const std::string wrong = check_pause_state(*expect); !wrong.empty()) violation(wrong);
            if (shown(game_scene_names::offline_panel)) violation("the off-line panel came up (probing " + probe.description() + ")");
            if (snapshot_keeper::tables_refused != refused_before) {
                refused_before = snapshot_keeper::tables_refused;
                violation("a quiet table failed the snapshot's checks: " + snapshot_keeper::last_refusal);
            }
            if (log.ends > 0 && ended_at < 0.0) {
                ended_at = now();
                loser = audioscript::loser_is;
                const std::string holder = live_facts().grumkin_holder();
                if (audioscript::loser_is != holder) violation("loser " + audioscript::loser_is + ", grumkin held by " + holder);
                int discarded = 0;
                for (const auto& o : card_state::card_owner) discarded += o == "destroy";
                if (discarded != 48) violation(std::to_string(discarded) + " cards discarded at the end");
                if (holder.size() == 1 && holder[0] >= 'a' && holder[0] <= 'd') ++result.lost[lost_by = holder[0] - 'a'];
            }
            if (options.kill_every > 0 && result.frames >= kill_at) {
                kill_at = result.frames + frames_to_next_kill();
                ++result.kills;
                ++kills;
                // All a kill leaves is the store, which must hold the table written last.
                const auto kept = process_kill::kept_table(why_refused);
                if (!why_refused.empty()) violation("the kept game is refused: " + why_refused);
                if (kept.has_value() != snapshot_keeper::last_saved.has_value() ||
                    (kept && !(*kept == *snapshot_keeper::last_saved)))
                    violation("the store does not hold the table kept last");
                clock_before += e.time();
                if (options.restart_ads) options.restart_ads();
                e.reset();
                e.set_log_sink(&log);
                register_game_scenes();
                reset_process_state();
                refused_before = snapshot_keeper::tables_refused;
                tour.abandon();
                ads.killed();
                if (const std::string wrong = start_from_menu(kept.has_value()); !wrong.empty()) {
                    violation("after a kill: " + wrong);
                    card_state::reset_card_table();
                    e.load_scene(game_scene_names::scene);
                }
                e.frame(options.frame_seconds);
                ++result.frames;
                if (kept) {
                    ++result.continued;
                    if (const std::string wrong = process_kill::restored_difference(*kept); !wrong.empty())
                        violation("restored after a kill: " + wrong);
                    // A kill between the last discard and the result panel: the end is played again.
                    if (ended_at >= 0.0) {
                        if (lost_by >= 0) --result.lost[lost_by];
                        ended_at = -1.0;
                        lost_by = -1;
                        log.ends = 0;
                    }
                } else if (ended_at >= 0.0) {
                    // The game was over and counted; the restart dealt the next one.
                    ended_by_kill = true;
                    break;
                } else {
                    // Killed before anything of this game was kept: the restart is a new game in its place.
                    ++result.abandoned;
                    start = now();
                    passes = 0;
                    log.ends = 0;
                }
                continue;
            }
            if (ended_at >= 0.0 && now() - ended_at >= after_end) break;
            if (ended_at < 0.0 && now() - start > options.game_time_limit) {
                violation("no end after " + std::to_string(static_cast<int>(options.game_time_limit)) + " s");
                break;
            }
        }
        if (log.ends > 1) violation("the game ended " + std::to_string(log.ends) + " times");
        ++result.games;
        if (game_line)
            game_line("game " + std::to_string(g) + ": loser " + loser + ", " + std::to_string(passes) +
                      " passes, " + std::to_string(static_cast<int>(ended_at - start)) + " s of game time" +
                      (options.kill_every > 0 ? ", " + std::to_string(kills) + " kills" : std::string()));
        if (ended_by_kill) continue;  // the restart has already dealt the next game
        // The next game starts as a player starts it: from the result panel's control, or from the
        // menu after an abandon; a reward has started it already.
        bool next_started = after_ads == ad_watch::outcome::new_game;
        if (after_ads == ad_watch::outcome::abandoned) {
            e.frame(options.frame_seconds);  // the menu's first frame probes
            e.touch(menu_scene_names::start);
            e.frame(options.frame_seconds);
            result.frames += 2;
            next_started = in_game_scene();
            if (!next_started) violation("the start control did not start a game after an abandon");
        } else if (!next_started && ended_at >= 0.0) {
            // A pause the other hand took just before the end is closed first, as a player would.
            for (int tries = 0; tries < 8 && closing_control(); ++tries) {
                e.touch(closing_control());
                e.frame(options.frame_seconds);
                ++result.frames;
            }
            e.touch(results_names::new_game);
            e.frame(options.frame_seconds);
            ++result.frames;
            const game_object* panel = e.current_scene() ? e.current_scene()->find(results_names::panel) : nullptr;
            next_started = panel && !panel->active_self() && card_state::card_owner[0] == "nomad";
            if (!next_started) violation("the new-game control did not start a new game");
        }
        if (!next_started) {
            card_state::reset_card_table();
            e.load_scene(game_scene_names::scene);
        }
    }
    if (const int recorded = ads.losses_of_ended_runs() + losses_of_left_runs + stored_losses() - losses_before;
        recorded != result.games) {
        ++result.violations;
        report(std::to_string(recorded) + " losses recorded in the store for " + std::to_string(result.games) + " games");
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    result.probes_served = probe.served();
    result.tours = tour.tours();
    result.ad_panels = ads.panels();
    result.videos_watched = ads.rewards();
    result.videos_closed_early = ads.closed_early();
    result.touch_kinds = hand.kinds();
    result.touch_moments = hand.moments();
    result.touches = hand.total();
    e.reset();
    return result;
}

}  // namespace grumkin
