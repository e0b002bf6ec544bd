#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "table/card_mover.h"
#include "table/seat_layout.h"

// Where a card comes to rest for each owner code and slot: the one answer the rules' check, the kept
// game and the restart comparison share.
namespace grumkin {
namespace {

TEST(rest_point, each_owner_code_rests_on_its_place_and_a_discard_at_the_origin_not_on_the_discard_spot) {
    struct rest_case {
        const char* owner;
        std::int32_t slot;
        std::optional<vec3> point;
    };
    const std::vector<rest_case> cases = {
        {"a", 1, seat_layout::slot_point(0, 1)},
        {"b", 7, seat_layout::slot_point(1, 7)},
        {"d", 13, seat_layout::slot_point(3, 13)},
        {"c", 0, std::nullopt},
        {"c", 14, std::nullopt},
        {"pair_a", 4, seat_layout::spot_point("pair_a")},
        {"pair_b", 0, seat_layout::spot_point("pair_b")},
        {"destroy", 0, vec3{0.0f, 0.0f, 0.0f}},
        {"nomad", 0, std::nullopt},
        {"13", 0, std::nullopt},
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.owner) + " " + std::to_string(c.slot));
        EXPECT_EQ(card_mover::rest_point(c.owner, c.slot), c.point);
    }
    EXPECT_NE(seat_layout::spot_point("destroy"), card_mover::rest_point("destroy", 0)) << "the glide heads elsewhere";
}

}  // namespace
}  // namespace grumkin
