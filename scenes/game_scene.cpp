#include "scenes/game_scene.h"

#include "table/card_state.h"
#include "game/single_card.h"
#include "game/snapshot_keeper.h"
#include "game/touchevents.h"
#include "platform/engine.h"
#include "platform/picking.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "menus/pause_menu_behaviour.h"
#include "scenes/results_scene.h"
#include "scenes/card_turn.h"
#include "scenes/game_scene_ui.h"
#include "scenes/refusal_hint.h"
#include "scenes/table_marks.h"
#include "scenes/table_camera.h"
#include "scenes/menu_scene.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"

namespace grumkin {

void build_game_scene(scene& s) {
    // The card table comes first, so the clock runs at game speed before the deal starts.
    s.create_object(game_scene_names::table).add_component<card_state>();
    build_table_camera(s);

    std::vector<game_object*> cards;
    cards.reserve(card_state::card_count);
    for (const auto& name : card_state::pack_names()) {
        game_object& card = s.create_object(name);
        card.set_position(deck_point);
        card.add_body();
        card.add_collider(card_size);
        card.add_component<card_turn>();
        cards.push_back(&card);
    }
    Touchevents* first = nullptr;
    for (game_object* card : cards) {
        auto& t = card->add_component<Touchevents>();
        t.AllCards = cards;
        if (!first) first = &t;
    }

    auto& dealer = s.create_object(game_scene_names::dealer).add_component<single_card>();
    dealer.AllCards = cards;
    // About 1.2 s of real time for the whole pack, card after card in the deal's order.
    dealer.start_stagger = 0.02f * card_state::game_time_scale;

    PauseMenuBehaviour& menu = s.create_object(game_scene_names::pause_menu).add_component<PauseMenuBehaviour>();
    build_game_panel(s, menu, [first] { first->pass_the_turn(); });
    // Within reach over every panel's dim, so a panel that only a passed probe closes (off line)
    // never locks the player out of the pause menu.
    if (game_object* pause = s.find(game_scene_names::pause_control)) pause->add_component<above_panels>();
    build_table_marks(s);

    build_results(s);
    if (game_object* next = s.find(results_names::new_game)) add_arabic_label(*next, ui_text_id::new_game);
    lay_out_results(s);
    // Drawn after the loss labels, which it may lie over near the top seat's row.
    build_refusal_hint(s);
    build_hint_light(s);

    build_pause_panels(s, menu);

    auto& keeper = s.create_object(game_scene_names::keeper).add_component<snapshot_keeper>();
    keeper.AllCards = cards;
    // Every panel but the game panel: while one is shown the table is not kept.
    keeper.panels = {s.find(results_names::panel), menu.pausepanel, menu.optionpanel, menu.panelhowtoplay,
                     menu.panelchknet};
}

void add_arabic_label(game_object& o, ui_text_id id, vec2 size) {
    if (!o.get_component<rect_transform>()) o.add_component<rect_transform>(size);
    if (!o.get_component<label>()) o.add_component<label>();
    o.add_component<ArabicText>().Text = std::string(arabic_ui_text(id));
}

void register_game_scenes() {
    engine::get().register_scene(game_scene_names::scene, build_game_scene);
    engine::get().register_scene(menu_scene_names::scene, build_menu_scene);
}

}  // namespace grumkin
