#include "sim/run_checks.h"

#include <stdexcept>

#include "game/loss_record.h"
#include "game/single_card.h"
#include "game/snapshot_keeper.h"
#include "game/table_snapshot.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "results/audioscript.h"
#include "scenes/game_scene.h"
#include "table/card_state.h"

namespace grumkin::sim_checks {

probe_for_run::probe_for_run(const simulation_options& o) : saved_(probe_config()) {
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
    std::vector<std::string> broken = broken_table_rules(card_state::table, live_facts());
    const scene* s = engine::get().current_scene();
    const std::size_t running = s ? s->sequences().size() : 0;
    if (sequence::live_count() != running)
        broken.push_back(std::to_string(sequence::live_count()) + " sequences alive, " + std::to_string(running) +
                         " in the scene");
    return broken;
}

bool shown(const char* name) {
    const scene* s = engine::get().current_scene();
    return s && s->shown(name);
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

}  // namespace grumkin::sim_checks
