#include "platform/web/idb_store.h"

#include <emscripten.h>

#include "platform/engine.h"

namespace {

// Every sync with IndexedDB goes through IDBFS.syncfs: ours, and the one emscripten runs for each
// fsync of a file in the folder (every SQLite commit). The browser may never answer it (a full quota),
// so each is bounded by `timeout_ms`; the first that fails or times out ends IndexedDB for the
// page's life: later fsyncs succeed at once (the files live on in memory), and our own syncs fail
// with the first reason.
EM_JS(int, grumkin_idb_mount, (const char* dir, int timeout_ms, char* error, int error_size), {
    try {
        if (typeof indexedDB == "undefined") throw new Error("this page has no IndexedDB");
        if (!IDBFS.grumkinBounded) {
            const sync = IDBFS.syncfs;
            IDBFS.grumkinBounded = true;
            IDBFS.syncfs = (mount, populate, callback) => {
                if (IDBFS.grumkinGone) return callback(null);
                let answered = false;
                const finish = (err) => {
                    if (answered) return;
                    answered = true;
                    clearTimeout(timer);
                    if (err) IDBFS.grumkinGone = String(err.message || err.name || err.errno || err);
                    callback(err);
                };
                const timer = setTimeout(() => finish(new Error("no answer within " + timeout_ms + " ms")), timeout_ms);
                try {
                    sync(mount, populate, (err) => finish(err || null));
                } catch (e) {
                    finish(e);
                }
            };
        }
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
// The sync compares file times (milliseconds): it returns only once the clock has moved on, so
// a write right after it can never carry the time of one already written and be skipped.
EM_ASYNC_JS(int, grumkin_idb_sync, (int populate, char* error, int error_size), {
    const err = IDBFS.grumkinGone ? new Error(IDBFS.grumkinGone)
                                  : await new Promise((done) => FS.syncfs(populate != 0, (e) => done(e || null)));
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
    if (!grumkin_idb_mount(dir.c_str(), browser_sync_timeout_ms, text, sizeof text) ||
        !grumkin_idb_sync(1, text, sizeof text)) {
        error = text;
        return false;
    }
    // A browser that reads but will not write (a full quota) is found now, before the menu shows.
    grumkin_idb_touch(dir.c_str());
    if (!grumkin_idb_sync(0, text, sizeof text)) {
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

bool idb_synced_store::append_game(const played_game& game) {
    const bool written = inner_->append_game(game);
    return sync() && written;
}

void idb_synced_store::delete_snapshot() {
    inner_->delete_snapshot();
    sync();
}

}  // namespace grumkin
