// What the browser test reads of the store: the game scene's live table in the kept game's text, the
// table the store holds as this page last wrote or read it, and whether the record is kept.
#include <emscripten.h>

#include <string>

#include "game/snapshot_keeper.h"
#include "game/table_snapshot.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "scenes/game_scene.h"

using namespace grumkin;

/// The live table of the game scene, one line per card and the turn's lines; empty outside the game scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_table_text() {
    static std::string answer;
    answer.clear();
    const scene* s = engine::get().current_scene();
    const game_object* o = s ? s->find(game_scene_names::keeper) : nullptr;
    const auto* keeper = o ? o->get_component<snapshot_keeper>() : nullptr;
    if (keeper) answer = table_snapshot::take(keeper->AllCards).encode().body;
    return answer.c_str();
}

/// The kept game as this page last wrote or read it; empty when none is kept.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_kept_text() {
    static std::string answer;
    answer = snapshot_keeper::last_saved ? snapshot_keeper::last_saved->encode().body : std::string();
    return answer.c_str();
}

/// For the browser test: keeps `body` (a kept game's text, in the format's version) as the game in
/// progress, as the game scene keeps a quiet table, so that the menu offers to continue it. The reason
/// when it fails the kept game's checks (nothing is kept then), else the empty text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* grumkin_keep_table(const char* body) {
    static std::string answer;
    const stored_snapshot stored{table_snapshot::format_version, body ? body : ""};
    answer.clear();
    auto kept = table_snapshot::decode(stored, answer);
    if (!kept) return answer.c_str();
    snapshots().save_snapshot(stored);
    snapshot_keeper::last_saved = std::move(*kept);
    return "";
}

/// 0 kept, 1 read only, 2 not kept on this device.
extern "C" EMSCRIPTEN_KEEPALIVE int grumkin_store_keeping() { return static_cast<int>(prefs().keeping()); }

/// The store's value under `key` (0 when there is none), as the game reads it.
extern "C" EMSCRIPTEN_KEEPALIVE int grumkin_store_get(const char* key) { return prefs().get(key ? key : ""); }

/// Stores `value` under `key` through the game's own store, as counting a loss or changing a setting
/// does; the browser test drives the store's IndexedDB queue with it.
extern "C" EMSCRIPTEN_KEEPALIVE void grumkin_store_set(const char* key, int value) { prefs().set(key ? key : "", value); }
