/*
 * Checks which sentence belongs to a losing seat, first by asking result_words directly and then
 * by playing a small table to its end and reading the open panel.
 */
#include "results/result_words.h"
#include "tests/support/game_fixture.h"
#include "text/arabic_text.h"

namespace grumkin {
namespace {

TEST(result_words, name_the_loser_by_where_it_sits) {
    const struct {
        const char* loser;
        bool known;
        ui_text_id text;
    } cases[] = {
        {"a", true, ui_text_id::result_you_lost},   {"b", true, ui_text_id::result_safe_right},
        {"c", true, ui_text_id::result_safe_across}, {"d", true, ui_text_id::result_safe_left},
        {"pair_a", false, {}},                        {"nomad", false, {}},
    };
    // An owner that is not a seat gives false, and the id is then not looked at.
    for (const auto& c : cases) {
        ui_text_id id{};
        EXPECT_EQ(result_words::text_for(c.loser, id), c.known) << c.loser;
        if (c.known) {
            EXPECT_EQ(id, c.text) << c.loser;
        }
    }
}

class result_panel_words : public testing::dealt_game {};

TEST_F(result_panel_words, the_open_panel_says_the_user_is_safe_and_that_the_seat_across_lost) {
    // The user's row is empty and "d" holds a pair, so once the user passes and that pair is gone,
    // "c" is left with card 49, the grumkin. The other seats need time to play, which is why the
    // panel is awaited.
    lay_out({{"c", {49}}, {"d", {1, 2}}});
    platform.step();
    press_pass();
    ASSERT_TRUE(step_until([&] { return result_panel_open(); }, 10.0));
    platform.step();
    const game_object* words = platform.current().find(results_names::words_line);
    ASSERT_TRUE(words && words->active_in_hierarchy());
    EXPECT_EQ(words->get_component<ArabicText>()->Text, std::string(arabic_ui_text(ui_text_id::result_safe_across)));
    EXPECT_TRUE(platform.log().contains("Only grumkin c Loses ...."));
}

}  // namespace
}  // namespace grumkin
