/*
 * Creates the objects that show and sound a game's result (four sounds, four score labels and a
 * panel that starts hidden) and stores their addresses in the component that is to work on them.
 * That component is made after those objects and gets plain pointers, so the objects must exist
 * for as long as it uses them. The component is returned to the caller.
 */
#include "scenes/results_scene.h"

#include "ads/arabic_script.h"
#include "platform/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace grumkin {

namespace {
game_object& sound_object(scene& s, const char* name, const char* clip) {
    game_object& o = s.create_object(name);
    o.add_component<audio_source>(clip);
    return o;
}
}  // namespace

audioscript& build_results(scene& s) {
    using namespace results_names;
    game_object& card = sound_object(s, card_sound, card_clip);
    game_object& wrong = sound_object(s, wrongclick_sound, wrongclick_clip);
    game_object& lost = sound_object(s, lost_sound, lost_clip);
    game_object& win = sound_object(s, win_sound, win_clip);

    // The index is the seat, 0 for "a" to 3 for "d"; the four pointers are handed over below in
    // the same order.
    game_object* score_objects[4];
    for (int seat = 0; seat < 4; ++seat) {
        score_objects[seat] = &s.create_object(scores[seat]);
        score_objects[seat]->add_component<label>(score_label_text);
    }

    game_object& result_panel = s.create_object(panel);
    game_object& loser = s.create_object(loser_line, &result_panel);
    loser.add_component<label>();
    game_object& next = s.create_object(new_game, &result_panel);
    next.add_collider();
    next.add_component<label>();
    // The ads start with the panel, when the scene's first game ends: they come between games,
    // while the player chooses a new game (which a watched video gives) or the menu.
    s.create_object(ads_object, &result_panel).add_component<arabic_script>();

    auto& a = s.create_object(script).add_component<audioscript>();
    a.obj_card_sound = &card;
    a.obj_wrongclick_sound = &wrong;
    a.obj_lost_sound = &lost;
    a.obj_win_sound = &win;
    a.panelhighscore = &result_panel;
    a.txtloser = &loser;
    a.txtscore_p1 = score_objects[0];
    a.txtscore_p2 = score_objects[1];
    a.txtscore_p3 = score_objects[2];
    a.txtscore_p4 = score_objects[3];
    // Added last because the handler captures the component by reference; the component must
    // therefore outlive the button.
    next.add_component<button>([&a] { a.disable_highscore(); });
    result_panel.set_active(false);
    return a;
}

}  // namespace grumkin
