#include "platform/web/idb_store.h"

#include <emscripten.h>

#include "platform/engine.h"

namespace {

EM_JS(int, grumkin_idb_mount, (const char* dir, char* error, int error_size), {
    try {
        if (typeof indexedDB == "undefined") throw new Error("this page has no IndexedDB");
        const path = UTF8ToString(dir);
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
        return 1;
    } catch (e) {
        stringToUTF8(String(e.message || e), error, error_size);
        return 0;
    }
});

// populate: 1 loads IndexedDB into the folders, 0 writes the folders to IndexedDB.
// The sync compares file times (milliseconds): it returns only once the clock has moved on, so
// a write right after it can never carry the time of one already written and be skipped.
EM_ASYNC_JS(int, grumkin_idb_sync, (int populate, char* error, int error_size), {
    const err = await new Promise((done) => FS.syncfs(populate != 0, done));
    const at = Date.now();
    while (Date.now() <= at) await new Promise((tick) => setTimeout(tick, 1));
    if (!err) return 1;
    stringToUTF8("IndexedDB: " + String(err.message || err.errno || err), error, error_size);
    return 0;
});

}  // namespace

namespace grumkin {

bool mount_browser_dir(const std::string& dir, std::string& error) {
    char text[256] = "";
    if (!grumkin_idb_mount(dir.c_str(), text, sizeof text) || !grumkin_idb_sync(1, text, sizeof text)) {
        error = text;
        return false;
    }
    return true;
}

bool flush_browser_dirs(std::string& error) {
    char text[256] = "";
    if (grumkin_idb_sync(0, text, sizeof text)) return true;
    error = text;
    return false;
}

void idb_synced_store::set(std::string_view key, int value) {
    inner_->set(key, value);
    std::string error;
    if (!flush_browser_dirs(error)) engine::get().log("store: the browser did not keep the write: " + error);
}

}  // namespace grumkin
