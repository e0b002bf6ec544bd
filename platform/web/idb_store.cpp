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

// A small file whose every write differs, so that the sync after it has something to write.
EM_JS(void, grumkin_idb_touch, (const char* dir), {
    FS.writeFile(UTF8ToString(dir) + "/.written", String(Date.now()));
});

// populate: 1 loads IndexedDB into the folders, 0 writes the folders to IndexedDB.
// A sync the browser does not answer within `timeout_ms` (a full quota can leave it waiting for
// ever) counts as failed; syncing then stops for good, as a late answer could still arrive.
// The sync compares file times (milliseconds): it returns only once the clock has moved on, so
// a write right after it can never carry the time of one already written and be skipped.
EM_ASYNC_JS(int, grumkin_idb_sync, (int populate, int timeout_ms, char* error, int error_size), {
    const err = await new Promise((done) => {
        const timer = setTimeout(() => done(new Error("no answer within " + timeout_ms + " ms")), timeout_ms);
        try {
            FS.syncfs(populate != 0, (e) => { clearTimeout(timer); done(e || null); });
        } catch (e) {
            clearTimeout(timer);
            done(e);
        }
    });
    const at = Date.now();
    while (Date.now() <= at) await new Promise((tick) => setTimeout(tick, 1));
    if (!err) return 1;
    stringToUTF8("IndexedDB: " + String(err.message || err.name || err.errno || err), error, error_size);
    return 0;
});

}  // namespace

namespace grumkin {

bool mount_browser_dir(const std::string& dir, std::string& error) {
    char text[256] = "";
    if (!grumkin_idb_mount(dir.c_str(), text, sizeof text) ||
        !grumkin_idb_sync(1, browser_sync_timeout_ms, text, sizeof text)) {
        error = text;
        return false;
    }
    // A browser that reads but will not write (a full quota) is found now, before the menu shows.
    grumkin_idb_touch(dir.c_str());
    if (!grumkin_idb_sync(0, browser_sync_timeout_ms, text, sizeof text)) {
        error = text;
        return false;
    }
    return true;
}

bool flush_browser_dirs(std::string& error) {
    char text[256] = "";
    if (grumkin_idb_sync(0, browser_sync_timeout_ms, text, sizeof text)) return true;
    error = text;
    return false;
}

idb_synced_store::idb_synced_store(std::unique_ptr<kv_store> inner, bool synced)
    : inner_(std::move(inner)), syncing_(synced) {
    // What opening the store made (a fresh file, its log) is kept from the start.
    sync();
}

bool idb_synced_store::sync() {
    if (!syncing_) return false;
    std::string error;
    if (flush_browser_dirs(error)) return true;
    syncing_ = false;
    engine::get().log("store: the browser did not keep the write (" + error +
                      "); settings and scores are kept only until the page closes");
    return false;
}

void idb_synced_store::set(std::string_view key, int value) {
    inner_->set(key, value);
    sync();
}

bool idb_synced_store::save_snapshot(const stored_snapshot& snapshot) {
    const bool written = inner_->save_snapshot(snapshot);
    return sync() && written;
}

void idb_synced_store::delete_snapshot() {
    inner_->delete_snapshot();
    sync();
}

}  // namespace grumkin
