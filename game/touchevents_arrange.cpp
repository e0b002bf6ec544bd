/*
 * Lays out a seat's cards in a random order without gaps. The cards are collected by position into
 * entries 1 to 13, then read back through one of ten fixed permutations and posed in slots counted
 * from 1.
 */
#include "game/touchevents.h"
#include "platform/engine.h"

namespace grumkin {

// Each row must hold 1 to 13 exactly once; a repeated number would pose one card twice and leave
// another out.
const std::array<std::array<int, 13>, 10> Touchevents::arrange_permutations = {{
    {4, 11, 3, 13, 2, 10, 7, 6, 1, 8, 9, 5, 12},
    {7, 5, 9, 10, 8, 11, 1, 12, 4, 13, 2, 6, 3},
    {3, 11, 2, 13, 12, 4, 6, 8, 5, 1, 10, 7, 9},
    {12, 8, 13, 6, 1, 4, 2, 11, 10, 3, 5, 7, 9},
    {11, 1, 6, 4, 3, 5, 2, 12, 13, 7, 8, 10, 9},
    {1, 12, 9, 10, 2, 11, 3, 7, 4, 6, 8, 5, 13},
    {8, 13, 5, 6, 2, 10, 11, 9, 7, 4, 1, 3, 12},
    {7, 3, 10, 13, 2, 11, 12, 5, 4, 1, 8, 6, 9},
    {4, 11, 6, 7, 2, 13, 9, 8, 12, 5, 10, 3, 1},
    {2, 5, 6, 1, 9, 13, 4, 12, 10, 11, 7, 8, 3},
}};

const std::array<std::int32_t, 14> Touchevents::empty_row = {999, 999, 999, 999, 999, 999, 999,
                                                              999, 999, 999, 999, 999, 999, 999};

void Touchevents::auto_arrange_board(const std::string& player_to_arrange) {
    const auto& order = arrange_permutations[engine::get().random_range(1, 10) - 1];
    std::array<std::int32_t, 14> row = empty_row;
    int j = 1;
    for (int p = 0; p < card_state::card_count; ++p) {
        if (card_state::card_owner[p] != player_to_arrange) continue;
        if (j > 13) {
            // The row has 13 slots; a 14th card stays where it is rather than overrun the list.
            engine::get().log("row " + player_to_arrange + " is full, card left unplaced " + std::to_string(p));
            continue;
        }
        row[j++] = p;
    }
    int s = 1;
    for (int k = 0; k < 13; ++k) {
        const std::int32_t q = row[order[k]];
        // The slot advances only for a real card. With three cards and the first permutation,
        // entries 3, 2 and 1 go to slots 1, 2 and 3.
        if (q != 999) pose_card(player_to_arrange, s++, q + 1);
    }
}

}  // namespace grumkin
