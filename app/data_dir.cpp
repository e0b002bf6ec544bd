/*
 * Chooses the game's data directory and opens its store there. resolve_data_dir() returns an empty
 * path when it finds nothing usable, which open_game_store() takes as the sign to keep the data in
 * memory.
 */
#include "app/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/engine.h"
#include "platform/memory_kv_store.h"
#include "platform/sqlite/store_files.h"

namespace grumkin {

namespace {
// Relative values are invalid by the base-directory rules and are ignored.
const char* absolute_env(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : nullptr;
}
}  // namespace

std::string resolve_data_dir(const std::optional<std::string>& flag) {
    // An empty flag counts as not given; a relative one is returned as it stands, unlike the
    // environment's values.
    if (flag && !flag->empty()) return *flag;
    if (const char* xdg = absolute_env("XDG_DATA_HOME")) return std::string(xdg) + "/grumkin";
    const char* home = absolute_env("HOME");
    if (!home) {
        // Reached when HOME is unset or relative: the user database is asked instead, and its path
        // must be absolute too.
        const passwd* pw = getpwuid(getuid());
        if (pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
    }
    if (!home) return {};
    return std::string(home) + "/.local/share/grumkin";
}

std::unique_ptr<kv_store> open_game_store(const std::optional<std::string>& data_dir_flag) {
    const std::string dir = resolve_data_dir(data_dir_flag);
    if (dir.empty()) {
        engine::get().log(
            "store: no data directory (neither XDG_DATA_HOME nor a home directory is set); settings and scores "
            "are kept in memory until the game closes");
        return std::make_unique<memory_kv_store>();
    }
    return open_store_in(dir);
}

}  // namespace grumkin
