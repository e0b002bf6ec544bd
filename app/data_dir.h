#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/kv_store.h"

namespace grumkin {

/// Where the game keeps its data: `flag` (the --data-dir value) when given, else $XDG_DATA_HOME/grumkin
/// when that is an absolute path, else ~/.local/share/grumkin. Empty when there is no home to be found.
std::string resolve_data_dir(const std::optional<std::string>& flag);

/// The game's store in the data directory; an in-memory store, with a log line, when none can be had there.
/// Keep it in a `prefs_scope` for the game's run.
std::unique_ptr<kv_store> open_game_store(const std::optional<std::string>& data_dir_flag);

}  // namespace grumkin
