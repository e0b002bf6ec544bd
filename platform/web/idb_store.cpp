#include "platform/web/idb_store.h"

#include <emscripten.h>

#include <utility>

#include "platform/engine.h"

namespace {

// The folder's keeping lives on the module (Module.grumkinStore): the IndexedDB database is
// emscripten's IDBFS one, so the load at the start is IDBFS's own, and a write stores the folder's
// entries in IDBFS's format. A write reads every entry in one turn of the event loop, between two
// frames, when every commit of the store is whole, and puts them in one transaction: IndexedDB
// keeps all of it or none. The first step that fails or goes unanswered for `timeout_ms` ends the
// keeping for the page's life (`gone`): the files live on in memory.
EM_JS(void, grumkin_idb_mount, (const char* dir, int timeout_ms), {
    const q = Module.grumkinStore = {dir: UTF8ToString(dir), gone: "", dirty: false, scheduled: false, inFlight: 0,
                                     queued: 0, started: 0, kept: 0, remote: [], onKept: null};
    const reason = (e) => "IndexedDB: " + String((e && (e.message || e.name || e.errno)) || e);
    const bounded = (what, then) => {
        let answered = false;
        const timer = setTimeout(() => finish(new Error(what + ": no answer within " + timeout_ms + " ms")), timeout_ms);
        const finish = (err) => {
            if (answered) return;
            answered = true;
            clearTimeout(timer);
            then(err || null);
        };
        return finish;
    };
    // Every entry under the folder, in IDBFS's format, read now.
    const entries = () => {
        const out = [];
        const walk = (path) => {
            for (const name of FS.readdir(path)) {
                if (name == "." || name == "..") continue;
                const p = PATH.join2(path, name);
                IDBFS.loadLocalEntry(p, (err, entry) => {
                    if (err) throw err;
                    out.push([p, entry]);
                });
                if (FS.isDir(FS.stat(p).mode)) walk(p);
            }
        };
        walk(q.dir);
        return out;
    };
    const write = () => {
        q.scheduled = false;
        if (q.gone || !q.dirty) return;
        q.dirty = false;
        ++q.inFlight;
        ++q.started;
        const end = bounded("a write", (err) => {
            --q.inFlight;
            if (err && !q.gone) q.gone = reason(err);
            if (!err) ++q.kept;
            if (q.onKept) q.onKept(err);
            if (q.dirty && !q.inFlight) schedule();
        });
        try {
            // IDBFS keeps the database open after the load: this answers at once, in this turn.
            IDBFS.getDB(q.dir, (err, db) => {
                if (err) return end(err);
                try {
                    const tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
                    const store = tx.objectStore(IDBFS.DB_STORE_NAME);
                    tx.oncomplete = () => end(null);
                    tx.onerror = (e) => {
                        if (e && e.preventDefault) e.preventDefault();
                        end(tx.error || new Error("the write failed"));
                    };
                    tx.onabort = () => end(tx.error || new Error("the write was aborted"));
                    const now = entries();
                    const names = new Set(now.map((e) => e[0]));
                    for (const e of now) store.put(e[1], e[0]);
                    // Deepest first, so a folder goes after its files.
                    for (const path of q.remote.filter((p) => !names.has(p)).sort().reverse()) store.delete(path);
                    q.remote = [...names];
                } catch (e) {
                    end(e);
                }
            });
        } catch (e) {
            end(e);
        }
    };
    // After the caller's turn, so that all the writes of one frame go in one transaction.
    const schedule = () => {
        if (q.scheduled) return;
        q.scheduled = true;
        queueMicrotask(write);
    };
    q.queue = () => {
        if (q.gone) return;
        ++q.queued;
        q.dirty = true;
        if (!q.inFlight) schedule();
    };
    // A page going away may never come back to the event loop: what waits goes now, beside the
    // write on its way (IndexedDB commits the two in order).
    const leaving = () => { if (q.dirty && !q.gone) write(); };
    window.addEventListener("pagehide", leaving);
    document.addEventListener("visibilitychange", () => { if (document.visibilityState == "hidden") leaving(); });

    const mounted = (err) => {
        if (err && !q.gone) q.gone = reason(err);
        Module["_grumkin_idb_mounted"](err ? 0 : 1);
    };
    try {
        if (typeof indexedDB == "undefined") throw new Error("this page has no IndexedDB");
        FS.mkdirTree(q.dir);
        const mount = FS.mount(IDBFS, {}, q.dir).mount;
        const loaded = bounded("the load", (err) => {
            if (err) return mounted(err);
            performance.mark("grumkin-store-loaded");
            // A browser that reads but will not write (a full quota) is found now, before the menu shows.
            q.remote = entries().map((e) => e[0]);
            FS.writeFile(q.dir + "/.written", String(Date.now()));
            q.onKept = (e) => {
                q.onKept = null;
                mounted(e);
            };
            q.queue();
        });
        IDBFS.syncfs(mount, true, loaded);
    } catch (e) {
        mounted(e);
    }
});

EM_JS(void, grumkin_idb_queue, (), {
    if (Module.grumkinStore) Module.grumkinStore.queue();
});

// Why the keeping ended, copied into `error`; 0 while IndexedDB keeps the folder.
EM_JS(int, grumkin_idb_gone, (char* error, int error_size), {
    const q = Module.grumkinStore;
    const why = q ? q.gone : "IndexedDB: the folder is not mounted";
    if (!why) return 0;
    stringToUTF8(why, error, error_size);
    return 1;
});

std::function<void(bool, const std::string&)>& mount_done() {
    static std::function<void(bool, const std::string&)> done;
    return done;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void grumkin_idb_mounted(int mounted) {
    auto done = std::move(mount_done());
    mount_done() = nullptr;
    if (done) done(mounted != 0, mounted ? std::string() : grumkin::browser_storage_lost());
}

namespace grumkin {

void mount_browser_dir(const std::string& dir, std::function<void(bool mounted, const std::string& error)> done) {
    mount_done() = std::move(done);
    grumkin_idb_mount(dir.c_str(), browser_sync_timeout_ms);
}

void queue_browser_write() { grumkin_idb_queue(); }

std::string browser_storage_lost() {
    char text[256] = "";
    return grumkin_idb_gone(text, sizeof text) ? std::string(text) : std::string();
}

idb_synced_store::idb_synced_store(std::unique_ptr<kv_store> inner, bool synced)
    : inner_(std::move(inner)), syncing_(synced) {
    // What opening the store made (a fresh file, its log) is kept from the start.
    written();
}

bool idb_synced_store::syncing() const {
    if (!syncing_) return false;
    const std::string lost = browser_storage_lost();
    if (lost.empty()) return true;
    syncing_ = false;
    engine::get().log("store: the browser did not keep the write (" + lost +
                      "); settings and scores are kept only until the page closes");
    return false;
}

bool idb_synced_store::written() const {
    if (!syncing()) return false;
    queue_browser_write();
    return true;
}

void idb_synced_store::set(std::string_view key, int value) {
    inner_->set(key, value);
    written();
}

bool idb_synced_store::save_snapshot(const stored_snapshot& snapshot) {
    const bool saved = inner_->save_snapshot(snapshot);
    return written() && saved;
}

bool idb_synced_store::append_game(const played_game& game) {
    const bool appended = inner_->append_game(game);
    return written() && appended;
}

void idb_synced_store::delete_snapshot() {
    inner_->delete_snapshot();
    written();
}

}  // namespace grumkin
