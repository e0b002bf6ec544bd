#include "game/snapshot_keeper.h"

#include "game/table_events.h"
#include "table/card_state.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"

namespace grumkin {

bool snapshot_keeper::quiet() const {
    if (card_state::stop_playing || card_state::pairing_a_pending || card_state::game_ended) return false;
    // A discarded card's glide never arrives, as the card is held at the origin in every frame; it changes
    // nothing on the table and does not count.
    const sequence_runner& running = owning_scene().sequences();
    std::size_t moot = 0;
    for (std::size_t p = 0; p < AllCards.size() && p < card_state::card_owner.size(); ++p) {
        const kinematic_body* b = AllCards[p] ? AllCards[p]->body() : nullptr;
        if (b && card_state::card_owner[p] == "destroy" && running.running(b->driver)) ++moot;
    }
    if (running.size() != moot) return false;
    for (const game_object* panel : panels)
        if (panel && panel->active_in_hierarchy()) return false;
    // An ad's panel (interstitial or video) is the engine's modal root, built over the scene by the provider.
    if (const game_object* modal = engine::get().modal_root(); modal && modal->active_in_hierarchy()) return false;
    return true;
}

void snapshot_keeper::late_update() {
    if (!quiet()) return;
    if (last_saved && last_saved->is_live(AllCards)) return;
    if (last_refused_ && last_refused_->is_live(AllCards)) return;
    table_snapshot now = table_snapshot::take(AllCards);
    // Tests lay out tables by hand that no game reaches; those are simply not kept.
    if (const std::string why = now.check(); !why.empty()) {
        last_refusal = why;
        ++tables_refused;
        last_refused_ = std::move(now);
        return;
    }
    snapshots().save_snapshot(now.encode());
    // Also after a failed write (logged by the store): the next try comes with the next change.
    last_saved = std::move(now);
}

std::optional<table_snapshot> snapshot_keeper::saved_game() {
    const auto stored = snapshots().load_snapshot();
    if (!stored) return std::nullopt;
    std::string why;
    auto kept = table_snapshot::decode(*stored, why);
    if (!kept) {
        engine::get().log("kept game refused: " + why + "; it is deleted");
        forget_saved_game();
    }
    return kept;
}

void snapshot_keeper::forget_saved_game() {
    snapshots().delete_snapshot();
    last_saved.reset();
}

bool snapshot_keeper::restore(const std::vector<game_object*>& card_objects) {
    auto kept = saved_game();
    if (!kept) return false;
    kept->apply(card_objects);
    last_saved = std::move(kept);
    table_events::raise({.kind = table_event_kind::continued});
    return true;
}

}  // namespace grumkin
