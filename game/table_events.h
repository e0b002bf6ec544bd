#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "game/refusal.h"
#include "platform/ui/vec2.h"

namespace grumkin {

enum class table_event_kind {
    dealt,         // a new deal has been laid out
    continued,     // a kept game has been put back on the table
    drew,          // `seat` drew card `card` from `from`
    selected,      // the user chose card `card` for a pair
    put_back,      // the user put the selected card `card` back in row "a"
    paired,        // `seat` laid cards `card` and `other_card` on the pair spots
    discarded,     // `seat`'s pair `card`, `other_card` left for the discard pile
    turn_to_seat,  // the turn went to `seat`
    refused,       // a touch or pass was refused for `reason`, pressed at `point`
    ended,         // the game is over and `seat` lost
};

/// One thing the rules did, as they did it.
struct table_event {
    table_event_kind kind{};
    std::string seat{};
    std::string from{};
    int card = 0;
    int other_card = 0;
    refusal_kind reason = refusal_kind::none;
    std::optional<vec2> point{};
    /// Its place in the log, counted from the start of the process; set by `raise`.
    std::uint64_t index = 0;
};

/// What happened on the table, in order: the rules append, and each observer reads on from where it
/// last stopped, so an event raised after an observer's turn in a frame reaches it in the next one.
/// The log keeps the newest `kept` events, more than a whole game raises, while its readers read
/// every frame; the count never goes back, not even for a new game.
class table_events {
public:
    static constexpr std::size_t kept = 1024;

    static void raise(table_event e);
    /// The events from `position` on, in order; `position` moves past them.
    static std::vector<table_event> read(std::uint64_t& position);
    /// The index the next event will get: a reader starting there sees only what comes after.
    static std::uint64_t end() { return next_; }
    /// The index of the newest "dealt" or "continued": where the game on the table began.
    static std::uint64_t game_start() { return game_start_; }
    /// Drops every event kept (a fresh process state); the count goes on.
    static void clear();

    /// Where the last press went down, in layout points; set by the window's input, and carried by
    /// a refusal raised for it.
    static inline std::optional<vec2> press_point;

    static void refused(refusal_kind why) { raise({.kind = table_event_kind::refused, .reason = why, .point = press_point}); }
    static void turn_to(const std::string& seat) { raise({.kind = table_event_kind::turn_to_seat, .seat = seat}); }

private:
    static inline std::deque<table_event> events_;
    static inline std::uint64_t next_ = 0;
    static inline std::uint64_t game_start_ = 0;
    static inline std::uint64_t cleared_at_ = 0;
};

}  // namespace grumkin
