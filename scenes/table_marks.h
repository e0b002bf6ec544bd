#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/table_events.h"
#include "platform/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class camera;
class game_object;

namespace game_scene_names {
inline constexpr const char* marks = "table_marks";
inline constexpr const char* result_box_name = "panelhighscore_box";
/// Shown on a seat's row while it holds no cards.
inline constexpr const char* no_cards_tags[4] = {"no_cards_a", "no_cards_b", "no_cards_c", "no_cards_d"};
/// Shown beside seat "b"'s row while the user's draw is due with 13 cards held: pair first.
inline constexpr const char* pair_first_tag = "draw_pair_first";
}  // namespace game_scene_names

/// What the table says about the turn: whose turn it is, as the rules hand it on (read from the
/// table's events), and from the card table as it stands whether the user still has to draw from
/// seat "b", which rows are empty and, once the game is over, the loser. It lights the loss label of the seat on turn, places the loss labels beside
/// their seats on the current screen, tags an empty row "no cards", and tags seat "b"'s row when a
/// draw now would be refused for the 13 cards the user holds.
class table_marks final : public component {
public:
    static constexpr int no_seat = -1;

    /// The four loss labels ("a" to "d"), the four "no cards" tags and the pair-first tag; set by the scene.
    std::array<game_object*, 4> score_labels{};
    std::array<game_object*, 4> no_cards_tags{};
    game_object* pair_first_tag = nullptr;

    void start() override;
    /// After the frame's timed steps, so a turn handed over in this frame shows in its picture.
    void late_update() override;

    /// Seat index (0 "a" to 3 "d") whose turn it is; no_seat until the deal has landed and after the end.
    int seat_on_turn() const { return on_turn_; }
    /// The user's turn with a draw still due from seat "b", which holds cards.
    bool draw_due() const { return draw_due_; }
    /// The draw is due but row "a" holds 13 cards: a draw now is refused and spends the turn's draw.
    bool pair_first_due() const { return pair_first_due_; }
    /// The seat's row is empty (after the deal); it draws again on its turn.
    bool seat_has_no_cards(int seat) const { return seat >= 0 && seat < 4 && no_cards_[seat]; }
    /// The loser's seat once the game is over; no_seat otherwise.
    int loser_seat() const;

    /// The screen rectangle (layout points) that all 13 slots of a seat's row cover on `screen`.
    static std::optional<rect> row_band(const camera& cam, int seat, vec2 screen);


private:
    void place_labels();
    void place_result_box();

    /// From the scene's building on: the turns the rules hand on in this scene's game.
    std::uint64_t read_ = table_events::end();
    int computer_ = no_seat;
    int on_turn_ = no_seat;
    bool draw_due_ = false;
    bool pair_first_due_ = false;
    std::array<bool, 4> no_cards_{};
    vec2 placed_for_{};
    rect placed_in_{};
};

}  // namespace grumkin
