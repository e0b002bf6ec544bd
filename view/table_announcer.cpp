#include "view/table_announcer.h"

#include <algorithm>
#include <vector>

#include "game/snapshot_keeper.h"
#include "platform/announce.h"
#include "platform/scene.h"
#include "results/audioscript.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "view/card_words.h"

namespace grumkin {

namespace {

bool is_seat(const std::string& owner) { return owner == "a" || owner == "b" || owner == "c" || owner == "d"; }

bool all_dealt() {
    for (const auto& owner : card_state::card_owner)
        if (owner == "nomad") return false;
    return true;
}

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

void table_announcer::forget(const scene* s) {
    scene_ = s;
    owner_ = card_state::card_owner;
    for (int i = 0; i < card_state::card_count; ++i) seat_of_[i] = is_seat(owner_[i]) ? owner_[i] : std::string();
    dealt_ = false;
    stopped_ = card_state::stop_playing;
    result_shown_ = false;
    turn_said_at_pass_ = -1;
}

void table_announcer::observe(const scene* s) {
    if (!s || s->name() != game_scene_names::scene) {
        scene_ = s;
        return;
    }
    if (s != scene_) forget(s);

    const bool dealt = all_dealt();
    if (dealt && !dealt_) {
        // A kept game put back is the one the store holds; a deal has just forgotten it.
        const bool continued = snapshot_keeper::last_saved.has_value();
        announce_every_time(arabic_ui_text(continued ? ui_text_id::announce_continued : ui_text_id::announce_dealt));
        owner_ = card_state::card_owner;
        for (int i = 0; i < card_state::card_count; ++i) seat_of_[i] = is_seat(owner_[i]) ? owner_[i] : std::string();
    }

    std::vector<int> discarded;
    for (int n = 1; dealt_ && n <= card_state::card_count; ++n) {
        const std::string& was = owner_[n - 1];
        const std::string& now = card_state::card_owner[n - 1];
        if (was == now) continue;
        if (is_seat(was) && is_seat(now)) {
            if (now == "a")
                announce_every_time(sentence(ui_text_id::announce_you_drew, {{"card", card_words(n)}}));
            else if (was == "a")
                announce_every_time(sentence(ui_text_id::announce_seat_took_yours, {{"seat", seat_words(now)}, {"card", card_words(n)}}));
            else
                announce_every_time(sentence(ui_text_id::announce_seat_drew, {{"seat", seat_words(now)}, {"giver", seat_words(was)}}));
        } else if (was == "a" && now == "pair_a") {
            announce_every_time(sentence(ui_text_id::announce_selected, {{"card", card_words(n)}}));
        } else if (was == "pair_a" && now == "a") {
            announce_every_time(sentence(ui_text_id::announce_put_back, {{"card", card_words(n)}}));
        } else if (was == "pair_a" && is_seat(now)) {
            // The selected card, drawn from its spot: a draw from the user like any other.
            announce_every_time(sentence(ui_text_id::announce_seat_took_yours, {{"seat", seat_words(now)}, {"card", card_words(n)}}));
        } else if (now == "destroy") {
            discarded.push_back(n);
        }
    }
    // Cards leave for the discard pile two by two; each two of one seat and one value are a pair.
    std::stable_sort(discarded.begin(), discarded.end(), [&](int x, int y) {
        return seat_of_[x - 1] != seat_of_[y - 1] ? seat_of_[x - 1] < seat_of_[y - 1]
                                                  : card_state::card_value[x - 1] < card_state::card_value[y - 1];
    });
    for (std::size_t i = 0; i + 1 < discarded.size(); i += 2) {
        const int n = discarded[i];
        const std::string& seat = seat_of_[n - 1];
        const std::string value = value_words(card_state::card_value[n - 1]);
        if (seat == "a")
            announce_every_time(sentence(ui_text_id::announce_you_paired, {{"value", value}}));
        else
            announce_every_time(sentence(ui_text_id::announce_seat_paired, {{"seat", seat_words(seat)}, {"value", value}}));
    }

    // The user's turn: at the deal, and each time play comes back after a pass.
    const bool paused = s->shown(game_scene_names::pause_panel) || s->shown(game_scene_names::options_panel);
    const bool playing = dealt && !card_state::stop_playing && !paused && !card_state::game_ended;
    if (playing && (!dealt_ || stopped_) && card_state::pass_clicked != turn_said_at_pass_) {
        turn_said_at_pass_ = card_state::pass_clicked;
        const bool draw_due = card_state::can_borrow_one && b_has_cards();
        // With 13 cards a draw is refused and spends the turn's draw: the turn says to pair first.
        const ui_text_id turn = !draw_due               ? ui_text_id::announce_your_turn
                                : users_cards() == 13 ? ui_text_id::announce_your_turn_pair_first
                                                        : ui_text_id::announce_your_turn_draw;
        announce_every_time(arabic_ui_text(turn));
    }
    stopped_ = card_state::stop_playing || paused;

    const bool result = s->shown(results_names::panel);
    if (result && !result_shown_) {
        const std::string& loser = audioscript::loser_is;
        if (loser == "a")
            announce_every_time(arabic_ui_text(ui_text_id::announce_you_lost), announce_level::assertive);
        else if (is_seat(loser))
            announce_every_time(sentence(ui_text_id::announce_seat_lost, {{"seat", seat_words(loser)}}), announce_level::assertive);
    }
    result_shown_ = result;

    for (int i = 0; i < card_state::card_count; ++i)
        if (is_seat(card_state::card_owner[i])) seat_of_[i] = card_state::card_owner[i];
    owner_ = card_state::card_owner;
    dealt_ = dealt;
}

}  // namespace grumkin
