#include "view/table_announcer.h"

#include <algorithm>
#include <vector>

#include "game/table_events.h"
#include "platform/announce.h"
#include "platform/scene.h"
#include "results/audioscript.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "table/card_state.h"
#include "view/card_words.h"

namespace grumkin {

namespace {

bool is_seat(const std::string& owner) { return owner == "a" || owner == "b" || owner == "c" || owner == "d"; }

/// Row "a" with the selected card.
int users_cards() {
    int n = 0;
    for (const auto& owner : card_state::card_owner) n += owner == "a" || owner == "pair_a";
    return n;
}

bool b_has_cards() {
    for (const auto& owner : card_state::card_owner)
        if (owner == "b") return true;
    return false;
}

}  // namespace

void table_announcer::observe(const scene* s) {
    if (!s || s->name() != game_scene_names::scene) {
        scene_ = s;
        return;
    }
    if (s != scene_) {
        // What an earlier game left unread is not this table's.
        scene_ = s;
        read_ = std::max(read_, table_events::game_start());
        turn_due_ = false;
        loser_.clear();
    }

    // A frame's events are said in a fixed order: the deal, the cards that moved (by card number),
    // the pairs discarded (by seat, then value), the turn, the result.
    std::vector<table_event> moves, discards;
    for (table_event& e : table_events::read(read_)) {
        switch (e.kind) {
            case table_event_kind::dealt:
            case table_event_kind::continued:
                announce_every_time(arabic_ui_text(e.kind == table_event_kind::continued ? ui_text_id::announce_continued
                                                                                          : ui_text_id::announce_dealt));
                turn_due_ = true;
                break;
            case table_event_kind::drew:
            case table_event_kind::selected:
            case table_event_kind::put_back: moves.push_back(std::move(e)); break;
            case table_event_kind::discarded: discards.push_back(std::move(e)); break;
            case table_event_kind::turn_to_seat: turn_due_ = e.seat == "a"; break;
            case table_event_kind::ended: loser_ = e.seat; break;
            case table_event_kind::paired:
            case table_event_kind::refused: break;  // the pair is said as it leaves; the hint says a refusal
        }
    }
    std::stable_sort(moves.begin(), moves.end(), [](const table_event& x, const table_event& y) { return x.card < y.card; });
    for (const table_event& e : moves) {
        const int n = e.card;
        if (e.kind == table_event_kind::selected)
            announce_every_time(sentence(ui_text_id::announce_selected, {{"card", card_words(n)}}));
        else if (e.kind == table_event_kind::put_back)
            announce_every_time(sentence(ui_text_id::announce_put_back, {{"card", card_words(n)}}));
        else if (e.seat == "a")
            announce_every_time(sentence(ui_text_id::announce_you_drew, {{"card", card_words(n)}}));
        else if (e.from == "a")
            // The selected card too, drawn from its spot: a draw from the user like any other.
            announce_every_time(sentence(ui_text_id::announce_seat_took_yours, {{"seat", seat_words(e.seat)}, {"card", card_words(n)}}));
        else
            announce_every_time(sentence(ui_text_id::announce_seat_drew, {{"seat", seat_words(e.seat)}, {"giver", seat_words(e.from)}}));
    }
    const auto value_of = [](const table_event& e) { return e.card >= 1 && e.card <= card_state::card_count ? card_state::card_value[e.card - 1] : 0; };
    std::stable_sort(discards.begin(), discards.end(), [&](const table_event& x, const table_event& y) {
        return x.seat != y.seat ? x.seat < y.seat : value_of(x) < value_of(y);
    });
    for (const table_event& e : discards) {
        const std::string value = value_words(value_of(e));
        if (e.seat == "a")
            announce_every_time(sentence(ui_text_id::announce_you_paired, {{"value", value}}));
        else
            announce_every_time(sentence(ui_text_id::announce_seat_paired, {{"seat", seat_words(e.seat)}, {"value", value}}));
    }

    // The user's turn: at the deal, and each time play comes back after a pass.
    const bool paused = s->shown(game_scene_names::pause_panel) || s->shown(game_scene_names::options_panel);
    if (turn_due_ && !card_state::stop_playing && !paused && !card_state::game_ended) {
        turn_due_ = false;
        const bool draw_due = card_state::can_borrow_one && b_has_cards();
        // With 13 cards a draw is refused and spends the turn's draw: the turn says to pair first.
        const ui_text_id turn = !draw_due               ? ui_text_id::announce_your_turn
                                : users_cards() == 13 ? ui_text_id::announce_your_turn_pair_first
                                                        : ui_text_id::announce_your_turn_draw;
        announce_every_time(arabic_ui_text(turn));
    }

    if (!loser_.empty() && s->shown(results_names::panel)) {
        if (loser_ == "a")
            announce_every_time(arabic_ui_text(ui_text_id::announce_you_lost), announce_level::assertive);
        else if (is_seat(loser_))
            announce_every_time(sentence(ui_text_id::announce_seat_lost, {{"seat", seat_words(loser_)}}), announce_level::assertive);
        loser_.clear();
    }
}

}  // namespace grumkin
