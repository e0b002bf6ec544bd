#pragma once

#include <array>
#include <optional>
#include <string>

#include "platform/component.h"
#include "platform/ui/rect.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class camera;
class game_object;

namespace game_scene_names {
inline constexpr const char* marks = "table_marks";
/// Shown beside a seat whose row is empty.
inline constexpr const char* result_box_name = "panelhighscore_box";
inline constexpr const char* out_tags[4] = {"out_a", "out_b", "out_c", "out_d"};
}  // namespace game_scene_names

/// What the table says about the turn, read from the card table frame by frame: whose turn it is,
/// whether the user still has to draw from seat "b", which seats are out and, once the game is
/// over, the loser. It lights the loss label of the seat on turn, places the loss labels beside
/// their seats on the current screen and shows "out" beside an empty row.
class table_marks final : public component {
public:
    static constexpr int no_seat = -1;

    /// The four loss labels ("a" to "d") and the four out tags; set by the scene.
    std::array<game_object*, 4> score_labels{};
    std::array<game_object*, 4> out_tags{};

    void start() override;
    /// After the frame's timed steps, so a turn handed over in this frame shows in its picture.
    void late_update() override;

    /// Seat index (0 "a" to 3 "d") whose turn it is; no_seat before the deal and after the end.
    int seat_on_turn() const { return on_turn_; }
    /// The user's turn with a draw still due from seat "b", which holds cards.
    bool draw_due() const { return draw_due_; }
    bool seat_out(int seat) const { return seat >= 0 && seat < 4 && out_[seat]; }
    /// The loser's seat once the game is over; no_seat otherwise.
    int loser_seat() const;

    /// The screen rectangle (layout points) that all 13 slots of a seat's row cover on `screen`.
    static std::optional<rect> row_band(const camera& cam, int seat, vec2 screen);


private:
    void place_labels();
    void place_result_box();

    std::array<std::string, 49> last_owner_{};
    int last_pass_ = 0;
    int computer_ = no_seat;
    int on_turn_ = no_seat;
    bool draw_due_ = false;
    std::array<bool, 4> out_{};
    vec2 placed_for_{};
};

}  // namespace grumkin
