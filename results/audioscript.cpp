/*
 * Plays the game's sounds and turns a finished game into stored loss counts and a result panel.
 * The start step looks up the sound sources and shows a running tally; each update then polls
 * flags, clearing each before acting on it, so a flag raised twice between frames acts once. The
 * end flag records the loss and shows the panel, and the rewarded flag hides it and loads the game
 * scene again.
 */
#include "results/audioscript.h"
#include "game/scene_names.h"

#include <limits>

#include "table/card_state.h"
#include "game/snapshot_keeper.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/ui/label.h"
#include "game/loss_record.h"
#include "game/play_history.h"

namespace grumkin {

namespace {

audio_source* source_on(game_object* o, const char* field) {
    audio_source* s = o ? o->get_component<audio_source>() : nullptr;
    if (!s) engine::get().log(std::string("audioscript: no sound source on ") + field);
    return s;
}

void play(audio_source* s) {
    // A missing source was already logged by source_on, so here it just stays silent.
    if (s) s->play();
}

void set_text(game_object* o, std::string text) {
    if (label* l = o ? o->get_component<label>() : nullptr) l->set_text(std::move(text));
}

}  // namespace

// `seat` runs from 0 to 3, in the order of loss_record::seats and loss_record::lost.
game_object* audioscript::score_label(int seat) const {
    game_object* const labels[4] = {txtscore_p1, txtscore_p2, txtscore_p3, txtscore_p4};
    return labels[seat];
}

void audioscript::start() {
    cardSource = source_on(obj_card_sound, "obj_card_sound");
    wrongsource = source_on(obj_wrongclick_sound, "obj_wrongclick_sound");
    winsource = source_on(obj_win_sound, "obj_win_sound");
    losesource = source_on(obj_lost_sound, "obj_lost_sound");

    kv_store& store = prefs();
    // 0 clears the counters and 1 shows them; any other value leaves both counters and labels
    // alone.
    const int savegame = loss_record::read(store, loss_record::savegame);
    if (savegame == 0) {
        loss_record::zero_run_counters(store);
    } else if (savegame == 1) {
        std::string line = "Texts Load";
        for (int seat = 0; seat < 4; ++seat) {
            const std::string count = std::to_string(loss_record::read(store, loss_record::lost[seat]));
            set_text(score_label(seat), "Loses " + count);
            line += std::string(" ") + loss_record::seats[seat] + " " + count;
        }
        engine::get().log(line);
    }
}

void audioscript::update() {
    const engine& e = engine::get();
    // Unscaled time keeps the total in real seconds; paused frames (scale 0) and those after the
    // end add nothing.
    if (!card_state::game_ended && e.time_scale() > 0.0f) seconds_of_play_ += e.unscaled_delta_time();
    if (play_card_sound) {
        play_card_sound = false;
        play(cardSource);
    }
    if (play_wrongclick_sound) {
        play_wrongclick_sound = false;
        play(wrongsource);
    }
    if (play_lost_sound) {
        play_lost_sound = false;
        play(losesource);
    }
    if (end_of_game) {
        end_of_game = false;
        enable_highscore();
    }
    // Checked after end_of_game: with both flags up in one frame, the loss is stored before the
    // scene reloads.
    if (play_requests::ads_is_already_rewarded) {
        play_requests::ads_is_already_rewarded = false;
        disable_highscore();
    }
}

void audioscript::enable_highscore() {
    // Any loser but "a" gives the winning sound.
    play(loser_is == "a" ? losesource : winsource);
    set_text(txtloser, "The Loser is : " + loser_is);
    if (panelhighscore) panelhighscore->set_active(true);
    // The finished game goes first: a kill between the two writes loses this game's count rather than
    // letting it be played again and counted twice.
    snapshot_keeper::forget_saved_game();
    kv_store& store = prefs();
    // As "savegame" is read: anything but 0 is a run under way (read quietly: the start has logged it).
    const bool run_was_going = store.get(loss_record::savegame) != 0;
    // Written only after run_was_going is read, or a run's first game would look like a later one.
    store.set(loss_record::savegame, 1);
    for (int seat = 0; seat < 4; ++seat) {
        if (loser_is != loss_record::seats[seat]) continue;
        const int stored = loss_record::read(store, loss_record::lost[seat]);
        // Stops at the int maximum, where one more would overflow: 4 becomes 5, but 2147483647
        // stays.
        const int count = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
        store.set(loss_record::lost[seat], count);
        set_text(score_label(seat), std::to_string(count));
        play_history::add_ended_game(store, seat, seconds_of_play_, run_was_going);
        return;
    }
    // Reached only when loser_is matches no seat: no count or history entry is added.
    engine::get().log("error in  loser_is" + loser_is);
}

void audioscript::disable_highscore() {
    card_state::reset_card_table();
    if (panelhighscore) panelhighscore->set_active(false);
    engine::get().load_scene(scene_names::game);
}

}  // namespace grumkin
