#include "sim/touch_anything_bot.h"

#include "table/card_state.h"
#include "game/single_card.h"
#include "game/table_invariants.h"
#include "platform/ui/draw_order.h"
#include "platform/ui/image.h"
#include "scenes/game_scene.h"
#include "scenes/hint_light.h"
#include "scenes/shared_panels.h"
#include "scenes/results_scene.h"

namespace grumkin {

namespace {

/// Every control of the game scene's panels; only those shown are touched.
constexpr const char* controls[] = {
    game_scene_names::pass_control,   game_scene_names::pause_control,     game_scene_names::continue_game,
    game_scene_names::options,        game_scene_names::how_to_play,       game_scene_names::restart,
    game_scene_names::store,          game_scene_names::exit,              game_scene_names::music_toggle,
    game_scene_names::sound_toggle,   motion_toggle_name,                  game_scene_names::close_options,
    game_scene_names::close_how_to_play, game_scene_names::offline_dismiss, game_scene_names::hint_control};

/// A touch that leaves the game (a new deal, or back to the menu) ends what the bot tries: rarely.
bool leaves_the_game(const std::string& name) {
    return name == game_scene_names::restart || name == game_scene_names::exit;
}

/// The topmost shown panel that dims what lies under it, or nothing.
const game_object* topmost_dimming_panel(const std::vector<game_object*>& drawn) {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const image* i = (*it)->get_component<image>();
        // The result panel is itself the dim over the whole table.
        if ((i && i->dim_behind().a > 0) || (*it)->name() == results_names::panel) return *it;
    }
    return nullptr;
}

bool inside(const game_object* o, const game_object* panel) {
    for (; o; o = o->parent())
        if (o == panel) return true;
    return false;
}

/// The touch on `name` falls on something a dimming panel covers: a card, or a control drawn before
/// the panel and not its own.
bool under_a_dimming_panel(const scene& s, const std::string& name) {
    const std::vector<game_object*> drawn = draw_order(s);
    const game_object* panel = topmost_dimming_panel(drawn);
    const game_object* target = s.find(name);
    if (!panel || !target || inside(target, panel)) return false;
    for (const game_object* o : drawn) {
        if (o == target) return true;  // drawn first, so lying under it
        if (o == panel) return false;
    }
    return true;  // not drawn by the interface: the table itself
}

std::string kind_of_card(int n) {
    const std::string& o = card_state::card_owner[n - 1];
    if (o == "pair_a" && card_state::pairing_a_moved && card_state::pairing_a_nu_in_cardarray == n)
        return "card selected";
    if (o.size() == 1) return std::string("card of row ") + o;
    return "card " + o;
}

}  // namespace

std::string touch_anything_bot::pick(const scene& s, bool ended) {
    const int what = ended ? 0 : random_.range(0, 19);
    if (what < 13) {
        // Mostly a card on the table; now and then one of the discarded ones held out of sight.
        std::vector<int> on_table;
        for (int n = 1; n <= card_state::card_count; ++n)
            if (card_state::card_owner[n - 1] != "destroy") on_table.push_back(n);
        const int n = on_table.empty() || random_.range(1, 10) == 1
                          ? random_.range(1, card_state::card_count)
                          : on_table[random_.range(0, static_cast<int>(on_table.size()) - 1)];
        ++kinds_[kind_of_card(n)];
        return card_state::card_name[n - 1];
    }
    if (what < 19) {
        std::vector<const char*> open;
        for (const char* c : controls)
            if (s.shown(c) && (!leaves_the_game(c) || random_.range(1, 300) == 1)) open.push_back(c);
        if (!open.empty()) {
            const char* c = open[random_.range(0, static_cast<int>(open.size()) - 1)];
            ++kinds_[std::string("control ") + c];
            return c;
        }
    }
    ++kinds_["back key"];
    return {};
}

void touch_anything_bot::count_moment(const scene& s, bool just_passed, bool twice) {
    if (just_passed) ++moments_["right after a pass"];
    if (twice) ++moments_["twice in one frame"];
    if (card_state::stop_playing) ++moments_["play stopped (computer turns or paused)"];
    if (card_state::pairing_a_moved) ++moments_["with a card selected"];
    if (card_state::pairing_a_pending) ++moments_["with a pair waiting on the spots"];
    const game_object* dealer = s.find(game_scene_names::dealer);
    const single_card* d = dealer ? dealer->get_component<single_card>() : nullptr;
    // The dealer glides only while it deals.
    if (d && s.sequences().count_owned_by(static_cast<const component*>(d)) > 0) ++moments_["during the deal"];
    if (d) {
        const table_facts t = table_facts::live(d->AllCards, {});
        for (const auto& c : t.cards)
            if (!c.settled) {
                ++moments_["during a glide"];
                break;
            }
    }
}

std::vector<std::string> touch_anything_bot::touches(const scene& s, bool just_passed, bool ended) {
    std::vector<std::string> out;
    if (!just_passed && random_.range(1, 12) != 1) return out;
    out.push_back(pick(s, ended));
    const bool twice = random_.range(1, 5) == 1;
    if (twice) out.push_back(pick(s, ended));
    count_moment(s, just_passed, twice);
    for (const std::string& t : out)
        if (!t.empty() && under_a_dimming_panel(s, t)) ++moments_["under a dimming panel"];
    total_ += static_cast<long long>(out.size());
    return out;
}

}  // namespace grumkin
