/*
 * Assigns fixed starting values to static fields spread over several classes, and calls an owner's
 * own reset function where there is one. Nothing enumerates these fields, so a new process-wide
 * one needs its own line here.
 */
#include "scenes/process_state.h"

#include "ads/arabic_script.h"
#include "table/card_state.h"
#include "game/table_events.h"
#include "game/snapshot_keeper.h"
#include "menus/pause_menu_behaviour.h"
#include "results/audioscript.h"

namespace grumkin {

void reset_process_state() {
    card_state::reset_card_table();
    audioscript::play_card_sound = audioscript::play_wrongclick_sound = audioscript::play_lost_sound = false;
    audioscript::loser_is = "nomad";
    audioscript::end_of_game = false;
    arabic_script::drop_flags();
    PauseMenuBehaviour::check_internet = false;
    snapshot_keeper::continue_saved_game = false;
    snapshot_keeper::last_saved.reset();
    snapshot_keeper::tables_refused = 0;
    snapshot_keeper::last_refusal.clear();
    table_events::clear();
}

}  // namespace grumkin
