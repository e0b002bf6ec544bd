#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_record.h"
#include "platform/snapshot_store.h"

namespace grumkin {

/// What a replay of a game's record came to.
struct replay_report {
    /// Empty when the replay met everything the record holds; else where it first differs.
    std::string difference;
    std::uint64_t first_frame = 0;
    std::uint64_t last_frame = 0;
    /// The loser the replayed game's end named (empty: no end within the record).
    std::string loser;
    /// The table as the replayed game ended (its `over`), else as the replay stopped.
    std::string final_table;
    /// The kept game the replay's store held when it stopped.
    std::optional<stored_snapshot> kept;
    /// Lines the replayed game logged.
    std::vector<std::string> log;
};

/// Whether the header's start state and table of `r` can be put back; the error when not.
std::string replay_start_error(const game_record::parsed& r);

/// Plays the record's game again, headless, on a store in memory that is dropped at the end and with
/// the record's answers in place of the network, the ads and the store: from the state it started
/// in, frame by frame with the recorded time steps and input, checking the log, the table's
/// checkpoints and the end against the record. The process's game state is reset before and after.
/// `after_frame`, when given, is called after each frame (a window draws it); false stops the replay.
replay_report replay_record(const game_record::parsed& r, const std::function<bool()>& after_frame = {});

}  // namespace grumkin
