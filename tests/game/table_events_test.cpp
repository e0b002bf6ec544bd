/*
 * Checks the log of table events, first with events raised by hand and then with those a played
 * game raises. Each event gets the next index, and a reader is just an index held by the caller:
 * read returns what was raised from there on and moves the index to the end. The log keeps a
 * limited number of events, and clearing it drops them without restarting the count.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/table_events.h"
#include "tests/support/game_fixture.h"

namespace grumkin {
namespace {

// The log is static, so these tests take end() as their starting point and compare indices
// relative to it instead of assuming that the count begins at 0.
class table_events_log : public testing::game_fixture {
protected:
    // Seats repeat in the order a, b, c, d, so n = 5 ends on "a" again.
    static void raise_turns(int n) {
        for (int i = 0; i < n; ++i) table_events::turn_to(std::string(1, static_cast<char>('a' + i % 4)));
    }
    static std::vector<std::uint64_t> indices(const std::vector<table_event>& events) {
        std::vector<std::uint64_t> out;
        for (const auto& e : events) out.push_back(e.index);
        return out;
    }
};

TEST_F(table_events_log, each_reader_reads_on_from_where_it_stopped_and_misses_nothing_raised_after_it) {
    const std::uint64_t start = table_events::end();
    std::uint64_t early = start, late = start;
    raise_turns(2);
    EXPECT_EQ(indices(table_events::read(early)), (std::vector<std::uint64_t>{start, start + 1}));
    // Raised after the first reader's turn: it reaches that reader at its next read, and the other
    // reader, which has not read yet, gets all three in order.
    table_events::refused(refusal_kind::pair_first);
    const auto next = table_events::read(early);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].reason, refusal_kind::pair_first);
    EXPECT_EQ(indices(table_events::read(late)), (std::vector<std::uint64_t>{start, start + 1, start + 2}));
    EXPECT_TRUE(table_events::read(early).empty());
    EXPECT_TRUE(table_events::read(late).empty());
}

TEST_F(table_events_log, a_refusal_carries_the_press_point_it_was_raised_for) {
    std::uint64_t at = table_events::end();
    // The point is shared state that refused copies into the event as it is raised. Resetting it
    // before the second refusal must leave the first event's point intact.
    table_events::press_point = vec2{120, 340};
    table_events::refused(refusal_kind::not_a_pair);
    table_events::press_point.reset();
    table_events::refused(refusal_kind::wait_for_seats);
    const auto got = table_events::read(at);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0].point.has_value());
    EXPECT_EQ(got[0].point->x, 120.0f);
    EXPECT_EQ(got[0].point->y, 340.0f);
    EXPECT_FALSE(got[1].point.has_value()) << "a keyboard tap has no point";
}

TEST_F(table_events_log, memory_is_bounded_and_a_reader_left_behind_is_told_what_it_missed) {
    std::uint64_t behind = table_events::end();
    const std::uint64_t start = behind;
    // Ten more than the log holds: indices start to start + 9 are dropped, and the read begins at
    // start + 10 and ends just before end().
    raise_turns(static_cast<int>(table_events::kept) + 10);
    const auto got = table_events::read(behind);
    ASSERT_EQ(got.size(), table_events::kept);
    EXPECT_EQ(got.front().index, start + 10) << "the oldest ones went";
    EXPECT_EQ(got.back().index, table_events::end() - 1);
    EXPECT_EQ(behind, table_events::end());
    EXPECT_TRUE(platform.log().contains("table events: a reader missed 10 events"));
}

TEST_F(table_events_log, a_fresh_state_drops_the_events_but_the_count_goes_on) {
    std::uint64_t old_reader = table_events::end();
    raise_turns(3);
    const std::uint64_t end = table_events::end();
    // The old reader now stands three indices behind end(). Its next read must skip that gap
    // silently, unlike the overflow case, where the loss is logged.
    table_events::clear();
    EXPECT_EQ(table_events::end(), end);
    EXPECT_EQ(table_events::game_start(), end);
    // The dealt event takes index end, so game_start stays at the same number, now naming a real
    // event.
    table_events::raise({.kind = table_event_kind::dealt});
    EXPECT_EQ(table_events::game_start(), end);
    const auto got = table_events::read(old_reader);
    ASSERT_EQ(got.size(), 1u) << "what was dropped is not read as if it were new";
    EXPECT_EQ(got[0].kind, table_event_kind::dealt);
    EXPECT_EQ(got[0].index, end);
    EXPECT_FALSE(platform.log().contains("a reader missed")) << "dropped on purpose is not missed";
}

/// What the rules raise as a game is played, in the order they do it.
TEST_F(table_events_log, the_rules_raise_what_they_do_as_they_do_it) {
    std::uint64_t at = table_events::end();
    start_game_with(2, 3);  // as dealt_game: row "a" holds 4d (14) and 4h (15), "b" 2d (6), "c" 23
    finish_deal();
    // Captures the reader by reference, so each call moves it on and returns only what was raised
    // since the previous call. Skipping a call would mix two steps and break the size checks.
    const auto kinds = [&] { return table_events::read(at); };
    auto got = kinds();
    ASSERT_FALSE(got.empty());
    // Only the last event is checked, since the start of the game may raise others before the deal
    // is finished.
    EXPECT_EQ(got.back().kind, table_event_kind::dealt);
    EXPECT_EQ(table_events::game_start(), got.back().index);

    touch(14);
    got = kinds();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, table_event_kind::selected);
    EXPECT_EQ(got[0].card, 14);
    touch(15);
    got = kinds();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, table_event_kind::paired);
    EXPECT_EQ(got[0].seat, "a");
    // Long enough to outlast the two-second wait. The discard is one event naming both cards, not
    // one for each card.
    platform.step(3 * 60);
    got = kinds();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, table_event_kind::discarded);
    EXPECT_EQ(got[0].card, 14);
    EXPECT_EQ(got[0].other_card, 15);

    touch(6);
    got = kinds();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, table_event_kind::drew);
    EXPECT_EQ(got[0].seat, "a");
    EXPECT_EQ(got[0].from, "b");
    EXPECT_EQ(got[0].card, 6);
    // The turn's draw is already used, yet the reason given is the wrong seat: card 23 belongs to
    // "c", and "a" may draw only from "b".
    touch(23);
    got = kinds();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, table_event_kind::refused);
    EXPECT_EQ(got[0].reason, refusal_kind::draw_from_right);

    press_pass();
    got = kinds();
    // The size is left open because the seats may go on raising events after the pass; what
    // matters is that the turn to "d" comes first.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].kind, table_event_kind::turn_to_seat);
    EXPECT_EQ(got[0].seat, "d");
}

}  // namespace
}  // namespace grumkin
