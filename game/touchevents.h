#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/touch_decision.h"
#include "table/card_mover.h"

namespace grumkin {

/// The component on each of the 49 card objects: the user's touches, the rules, the turn cycle,
/// the computer seats and the glides they start. All computer turns of a cycle run on the
/// component whose pass_the_turn the pass control calls.
class Touchevents final : public card_mover {
public:
    // The 49 card names in card-number order, as the card table names them (`card_number_named`).
    std::string str_1cmain = "1c main";
    std::string str_1d = "1d";
    std::string str_1h = "1h";
    std::string str_1s = "1s";
    std::string str_2c = "2c";
    std::string str_2d = "2d";
    std::string str_2h = "2h";
    std::string str_2s = "2s";
    std::string str_3c = "3c";
    std::string str_3d = "3d";
    std::string str_3h = "3h";
    std::string str_3s = "3s";
    std::string str_4c = "4c";
    std::string str_4d = "4d";
    std::string str_4h = "4h";
    std::string str_4s = "4s";
    std::string str_5c = "5c";
    std::string str_5d = "5d";
    std::string str_5h = "5h";
    std::string str_5s = "5s";
    std::string str_6c = "6c";
    std::string str_6d = "6d";
    std::string str_6h = "6h";
    std::string str_6s = "6s";
    std::string str_7c = "7c";
    std::string str_7d = "7d";
    std::string str_7h = "7h";
    std::string str_7s = "7s";
    std::string str_8c = "8c";
    std::string str_8d = "8d";
    std::string str_8h = "8h";
    std::string str_8s = "8s";
    std::string str_9c = "9c";
    std::string str_9d = "9d";
    std::string str_9h = "9h";
    std::string str_9s = "9s";
    std::string str_10c = "10c";
    std::string str_10d = "10d";
    std::string str_10h = "10h";
    std::string str_10s = "10s";
    std::string str_jc = "jc";
    std::string str_jd = "jd";
    std::string str_jh = "jh";
    std::string str_js = "js";
    std::string str_qcmain = "qc main";
    std::string str_qd = "qd";
    std::string str_qh = "qh";
    std::string str_qs = "qs";
    std::string str_grumkin = "grumkin";

    /// The next glide started here first turns its card by -180 degrees (after any +180).
    bool re_boolean_rotate = false;

    /// Logged for a card touch or a pass refused while the dealer's glides are on their way.
    static constexpr const char* still_dealing_line = "the cards are still being dealt";

    void start() override;
    void update() override;
    void on_mouse_down() override;

    // Card click
    void main_play_action(game_object& touched);
    // Seat layout and re-arrangement
    void pose_card(const std::string& player, std::int32_t i, int card_number);
    void auto_arrange_board(const std::string& player_to_arrange);
    // Pairing
    void pairing_b_action(int card_1_number, int card_2_number, const std::string& Player);
    sequence pairing_action(int card1_idex, int card2_idex, std::string Player);
    void ensure_that_paired_cards_removed();
    // Drawing; card_number is the card's 0-based position here
    void take_card_from_another_player(const std::string& player_taker, const std::string& player_taked_from,
                                       int card_number);
    bool b_player_has_cards_to_borrow() const;
    // Turn passing; the pass control's handler
    void pass_the_turn();
    sequence pass_game_to_next_player(std::string previous_player, std::string next_player);
    // Computer seats; the lists hold 0-based positions
    void Play_Ai(const std::string& Player, const std::string& Player_to_borrow_from);
    sequence AI_start_borrow(std::string player_taker, std::string player_giver);
    sequence AI_pairing(std::string Player, std::vector<int> listcard_1_index, std::vector<int> listcard_2_index);
    // End of game
    void check_grumkin();
    void play_grumkin_choosen_sound();

    /// The ten orders in which a row is laid out again; entry k - 1 names the card for slot k.
    static const std::array<std::array<int, 13>, 10> arrange_permutations;
    /// Fourteen empty entries, the starting state of the row list and the pair search.
    static const std::array<std::int32_t, 14> empty_row;

protected:
    void apply_turns(game_object& card) override;

private:
    struct pair_lists {
        std::vector<int> first, second;
        bool found() const { return !first.empty(); }
    };
    static pair_lists find_pairs(const std::vector<int>& positions);
    static std::vector<int> positions_of(const std::string& owner);
    /// The user's selected card lies on the "pair_a" spot, with no pairing pending.
    static bool selection_on_spot();
    static int put_back_slot();
    /// The slot a card joining `seat`'s row takes: `preferred` when it is free, else the one after
    /// the row's last card, else the lowest free one. In row "a" the selected card's remembered slot
    /// counts as taken unless `for_selection`, so that the card finds it free when it comes back.
    static std::int32_t free_slot(const std::string& seat, std::int32_t preferred, bool for_selection);
    /// Ends the user's selection: its card leaves the spot by another way than being put back.
    static void drop_selection();
    bool turn_still_running(const std::string& seat) const;
    /// The wrong-click cue, the hint's reason and the log line of a refused card touch.
    static void refuse_card(const touch_answer& answer, int card_number);

    /// The sequences each seat's computer turn started last (its draw, its discard); the
    /// hand-over waits for them so that no seat draws a card that is being discarded.
    std::array<sequence_ref, 4> draw_of_{};
    std::array<sequence_ref, 4> discard_of_{};
};

}  // namespace grumkin
