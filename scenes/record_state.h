#pragma once

#include <string>
#include <string_view>

#include "platform/game_record.h"
#include "table/card_state.h"

namespace grumkin {

/// What a game's record keeps of the process when a game scene is built, and how a replay puts it back.
namespace record_state {

/// The process-wide fields a game starts from, beside the table: the cue, result, probe and ad
/// flags, the continue request, the motion setting and the probe's marker, as `name=value` words.
std::string start_line();
/// Puts `start_line`'s fields back; false, with `error`, for a line that is not one.
bool apply_start_line(std::string_view line, std::string& error);

/// Every field of the table, in the order of `each_table_field`, as words.
std::string table_line(const table_record& t = card_state::table);
/// The table `table_line` wrote; false, with `error`, for a line that is not one.
bool read_table_line(std::string_view line, table_record& out, std::string& error);

/// The hooks through which a recorder asks these.
game_record::hooks hooks();

}  // namespace record_state
}  // namespace grumkin
