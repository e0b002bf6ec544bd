/*
 * Checks the card table's starting values and that `reset_card_table` brings them back, whatever a
 * game did to them. `expect_initial_state` is the common yardstick: it is asked before any change,
 * after changes made by hand, and after a walk over the table's own field list. The table is
 * static, so tests that alter it also reset it before they look again. The last two start real
 * games and need the scene fixture.
 */
#include "tests/support/changed_value.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

// A fixture name of its own because GoogleTest does not allow TEST and TEST_F in one suite, and
// the plain `card_table` tests need no scene.
class card_table_scene : public testing::game_fixture {};

void expect_initial_state() {
    // A sample of the names, including irregular ones such as "1c main" and "qc main".
    const std::vector<std::pair<int, std::string>> names = {
        {1, "1c main"}, {2, "1d"}, {4, "1s"}, {5, "2c"}, {38, "10d"}, {41, "jc"}, {44, "js"},
        {45, "qc main"}, {48, "qs"}, {49, "grumkin"}};
    for (const auto& [n, name] : names) EXPECT_EQ(card_state::card_name[n - 1], name) << n;
    // Four cards share a value: 1 to 4 give 1, and 48 gives 47 / 4 + 1 = 12.
    for (int n = 1; n <= 48; ++n) EXPECT_EQ(card_state::card_value[n - 1], (n - 1) / 4 + 1) << n;
    EXPECT_EQ(card_state::card_value[48], 13);
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(card_state::card_owner[n - 1], "nomad");
        EXPECT_EQ(card_state::card_location[n - 1], 0);
    }
    EXPECT_FALSE(card_state::pairing_a_moved);
    EXPECT_EQ(card_state::pairing_a_value, 0);
    EXPECT_EQ(card_state::pairing_a_board_location, 0);
    EXPECT_EQ(card_state::pairing_a_nu_in_cardarray, 0);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 0);
    EXPECT_FALSE(card_state::stop_playing);
    EXPECT_TRUE(card_state::can_borrow_one);
    EXPECT_TRUE(card_state::must_borrow_card);
    EXPECT_EQ(card_state::pass_clicked, 0);
    EXPECT_FALSE(card_state::pairing_a_pending);
    EXPECT_FALSE(card_state::game_ended);
    EXPECT_FALSE(card_state::draw_spent_by_refusal);
    EXPECT_FALSE(card_state::cards_being_dealt);
}

// Looks at the table without resetting it first, so it relies on whatever ran earlier in the
// process having left it reset.
TEST(card_table, starts_in_its_initial_state) { expect_initial_state(); }

TEST(card_table, reset_restores_the_initial_state_after_play) {
    // The values written here differ from the initial ones, so a field that the reset skipped
    // would show.
    card_state::card_owner[3] = "destroy";
    card_state::card_location[3] = 7;
    card_state::pairing_a_moved = true;
    card_state::pairing_a_value = 4;
    card_state::pairing_a_board_location = 2;
    card_state::pairing_a_nu_in_cardarray = 9;
    card_state::pairing_count_process_1_24 = 17;
    card_state::stop_playing = true;
    card_state::can_borrow_one = false;
    card_state::must_borrow_card = false;
    card_state::pass_clicked = 3;
    card_state::pairing_a_pending = true;
    card_state::game_ended = true;
    card_state::draw_spent_by_refusal = true;
    card_state::cards_being_dealt = true;
    card_state::reset_card_table();
    expect_initial_state();
}

using testing::change;

TEST(card_table, reset_restores_every_field_of_the_tables_list_however_it_was_changed) {
    // A value-initialised record, independent of the live table, serves as the reference.
    const table_record before_any_game{};
    int fields = 0;
    // The members have different types, so the lambda is generic and takes each as a pointer to
    // member. An ASSERT inside it returns from the lambda alone, and the walk goes on to the next
    // field.
    each_table_field([&](const table_field& f, auto member) {
        SCOPED_TRACE(f.name);
        ++fields;
        change(card_state::table.*member);
        // Proves that the field really was altered; without it the comparison after the reset
        // could pass on a field that had not changed.
        ASSERT_NE(card_state::table.*member, before_any_game.*member);
        card_state::reset_card_table();
        EXPECT_EQ(card_state::table.*member, before_any_game.*member);
    });
    // The count shows that the walk reached as many fields as the list declares, so none was
    // passed over silently.
    EXPECT_EQ(fields, table_field_count);
    EXPECT_EQ(card_state::table, before_any_game);
    expect_initial_state();
}

TEST(card_table, the_spec_named_fields_are_the_records_own) {
    // Written through the `card_state` names and read through `table`, then reset and read through
    // the names: both have to refer to the same storage in both directions.
    card_state::pairing_a_pending = true;
    card_state::card_owner[0] = "b";
    EXPECT_TRUE(card_state::table.pairing_a_pending);
    EXPECT_EQ(card_state::table.card_owner[0], "b");
    card_state::reset_card_table();
    EXPECT_FALSE(card_state::pairing_a_pending);
    EXPECT_EQ(card_state::card_owner[0], "nomad");
}

TEST(card_table, only_the_grumkin_has_value_13) {
    for (int n = 1; n <= 48; ++n) EXPECT_NE(card_state::card_value[n - 1], card_state::card_value[48]);
}

TEST_F(card_table_scene, entering_the_game_scene_sets_the_time_scale_to_3_whatever_it_was) {
    for (float before : {0.0f, 1.0f, 5.0f}) {
        // Set before the game starts, with 0 among the values: a scale that was multiplied instead
        // of assigned would stay 0.
        platform.eng().set_time_scale(before);
        card_state::reset_card_table();
        start_game();
        EXPECT_EQ(platform.eng().time_scale(), 3.0f) << before;
    }
}

TEST_F(card_table_scene, a_second_game_starts_from_the_reset_table) {
    start_game();
    card_state::pass_clicked = 4;
    card_state::pairing_count_process_1_24 = 24;
    // The reset belongs between two games; it clears the counters written above before the second
    // deal.
    card_state::reset_card_table();
    start_game(2);
    EXPECT_EQ(card_state::pass_clicked, 0);
    EXPECT_EQ(card_state::pairing_count_process_1_24, 0);
    // "nomad" is the owner of a card not yet dealt, so this asks that all 49 cards were handed out
    // again.
    for (const auto& owner : card_state::card_owner) EXPECT_NE(owner, "nomad");
}

}  // namespace
}  // namespace grumkin
