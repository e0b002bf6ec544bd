#pragma once

#include <optional>
#include <string>

#include "game/table_snapshot.h"

namespace grumkin {

/// What a kill leaves of a running game and what a restart is checked against.
namespace restart_check {

/// The table the store keeps, read without touching it; nothing when none is kept or, with `why` set, when
/// the kept one is refused.
std::optional<table_snapshot> kept_table(std::string& why);

/// How the current scene's table and card objects differ from `expected` (owners, slots, faces, the
/// selection, the turn fields, the pair counter, and every card object on the point of its slot); empty
/// when they agree.
std::string restored_difference(const table_snapshot& expected);

}  // namespace restart_check
}  // namespace grumkin
