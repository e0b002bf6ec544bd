#include "scenes/game_scene.h"

#include "game/card_state.h"
#include "game/single_card.h"
#include "game/touchevents.h"
#include "platform/engine.h"
#include "platform/ui/button.h"

namespace grumkin {

void build_game_scene(scene& s) {
    // The card table comes first, so the clock runs at game speed before the deal starts.
    s.create_object(game_scene_names::table).add_component<card_state>();

    std::vector<game_object*> cards;
    cards.reserve(card_state::card_count);
    for (const auto& name : card_state::pack_names()) {
        game_object& card = s.create_object(name);
        card.set_position(deck_point);
        card.add_body();
        card.add_collider();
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

    game_object& pass = s.create_object(game_scene_names::pass_control);
    pass.add_collider();
    pass.add_component<button>([first] { first->pass_the_turn(); });
}

void register_game_scenes() { engine::get().register_scene(game_scene_names::scene, build_game_scene); }

}  // namespace grumkin
