/*
 * Wraps SQLite's default file system so that a test can cut the power at a chosen write or sync
 * and then put the files back as the disk would hold them. Calls go through to the real files,
 * while the content of the database, its log and its journal as of their last sync is kept in
 * memory. Writes and syncs of these files are the points that power_goes counts; once the armed
 * one is reached they fail, and so do truncates and deletes. A test calls arm before the work and
 * restore_after_cut after it.
 */
#include "tests/support/power_cut_vfs.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace grumkin::testing {

namespace {

// The file methods are handed a file but no file system, so they reach the counters through this
// pointer. It holds one instance at a time, which has to outlive the writes and syncs of its named
// files.
power_cut_vfs* current = nullptr;

// SQLite hands out a pointer to base, which is cast back to this type, so base has to stay the
// first member. The real file's own structure follows directly behind this one in the same block.
struct cut_file {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;  // null for SQLite's temporary files, which a cut does not concern
};

sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<cut_file*>(f)->real; }

/// The whole content of an open file, read through the real file system.
std::string content_of(sqlite3_file* real) {
    sqlite3_int64 size = 0;
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    real->pMethods->xRead(real, out.data(), static_cast<int>(size), 0);
    return out;
}

int x_close(sqlite3_file* f) {
    auto* c = reinterpret_cast<cut_file*>(f);
    const int rc = c->real->pMethods ? c->real->pMethods->xClose(c->real) : SQLITE_OK;
    // SQLite owns the block itself; only the name was allocated by x_open.
    delete c->name;
    return rc;
}
int x_read(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return real_of(f)->pMethods->xRead(real_of(f), out, n, at); }
int x_write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
    auto* c = reinterpret_cast<cut_file*>(f);
    if (c->name) {
        // Checked before anything is recorded, so that last_write stays the write the cut fell on.
        if (current->cut()) return SQLITE_IOERR_WRITE;
        // This comes before the real write: a file first met here takes its present content as
        // durable, and the new bytes must not be in it.
        auto& s = current->state_of(*c->name, c->real);
        current->wrote(*c->name);
        // The write in flight when the power goes is the one a torn sector may come from.
        s.last_write = std::make_pair(at, std::string(static_cast<const char*>(data), static_cast<std::size_t>(n)));
        if (current->power_goes()) return SQLITE_IOERR_WRITE;
    }
    return c->real->pMethods->xWrite(c->real, data, n, at);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
    auto* c = reinterpret_cast<cut_file*>(f);
    // A truncate is no point of its own. It changes the real file only, and the durable copy keeps
    // its old length until the next sync.
    if (c->name && current->cut()) return SQLITE_IOERR_TRUNCATE;
    return c->real->pMethods->xTruncate(c->real, size);
}
int x_sync(sqlite3_file* f, int flags) {
    auto* c = reinterpret_cast<cut_file*>(f);
    if (!c->name) return c->real->pMethods->xSync(c->real, flags);
    // Asked before the copy is taken: a cut at a sync leaves the durable content of the sync
    // before it.
    if (current->power_goes()) return SQLITE_IOERR_FSYNC;
    // What a sync makes durable is kept here; the disk's own sync would only make the test slow.
    (void)flags;
    current->count_sync();
    auto& s = current->state_of(*c->name, c->real);
    s.durable = content_of(c->real);
    s.last_write.reset();
    return SQLITE_OK;
}
// This call and those below it pass straight through; they are not points and go on working after
// a cut.
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real_of(f)->pMethods->xFileSize(real_of(f), size); }
int x_lock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); }
int x_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) { return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out); }
int x_control(sqlite3_file* f, int op, void* arg) { return real_of(f)->pMethods->xFileControl(real_of(f), op, arg); }
int x_sector(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int x_device(sqlite3_file* f) { return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f)); }
int x_shm_map(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real_of(f)->pMethods->xShmMap(real_of(f), region, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) { return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags); }
void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int x_shm_unmap(sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); }

// Version 2: the shared memory of the write-ahead log, but no memory-mapped reads past our writes.
const sqlite3_io_methods methods = {2,          x_close,        x_read,   x_write,   x_truncate,
                                    x_sync,     x_file_size,    x_lock,   x_unlock,  x_check_reserved,
                                    x_control,  x_sector,       x_device, x_shm_map, x_shm_lock,
                                    x_shm_barrier, x_shm_unmap, nullptr,  nullptr};

int x_open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
    auto* self = static_cast<power_cut_vfs*>(vfs->pAppData);
    auto* c = reinterpret_cast<cut_file*>(f);
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    // Zeroed so that the real file's methods are null until its open sets them.
    std::memset(c->real, 0, static_cast<std::size_t>(self->base()->szOsFile));
    c->name = nullptr;
    const int rc = self->base()->xOpen(self->base(), name, c->real, flags, out_flags);
    if (rc != SQLITE_OK) {
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &methods;
    if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL))) {
        c->name = new std::string(name);
        // Opening records the content at once, so a new log that is never synced comes back as an
        // empty file.
        self->state_of(*c->name, c->real);
    }
    return SQLITE_OK;
}

int x_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
    auto* self = static_cast<power_cut_vfs*>(vfs->pAppData);
    // Refused after a cut, so a file the cut left in place is not marked as gone.
    if (self->cut()) return SQLITE_IOERR_DELETE;
    const int rc = self->base()->xDelete(self->base(), name, sync_dir);
    if (rc == SQLITE_OK) self->deleted(name);
    return rc;
}

}  // namespace

// The default is looked up before this one is registered, or it would find itself.
power_cut_vfs::power_cut_vfs() : base_(sqlite3_vfs_find(nullptr)) {
    vfs_ = *base_;
    vfs_.zName = "power_cut";
    // SQLite allocates this many bytes for each file: the wrapper and the real structure behind
    // it.
    vfs_.szOsFile = static_cast<int>(sizeof(cut_file)) + base_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = x_open;
    vfs_.xDelete = x_delete;
    vfs_.pNext = nullptr;
    current = this;
    // The 1 makes this the default, so code that names no file system goes through it too.
    sqlite3_vfs_register(&vfs_, 1);
}

power_cut_vfs::~power_cut_vfs() {
    sqlite3_vfs_unregister(&vfs_);
    current = nullptr;
}

// Without a point the points are counted and nothing is cut. Forgetting the files makes their
// content at the next use the durable one.
void power_cut_vfs::arm(std::optional<int> point) {
    files_.clear();
    cut_at_ = point;
    points_ = syncs_ = 0;
    last_written_.clear();
    cut_ = false;
}

power_cut_vfs::file_state& power_cut_vfs::state_of(const std::string& name, sqlite3_file* real) {
    auto it = files_.find(name);
    if (it == files_.end()) {
        // A file met for the first time is on the disk as it is now.
        it = files_.emplace(name, file_state{}).first;
        it->second.durable = content_of(real);
    }
    it->second.exists = true;
    return it->second;
}

bool power_cut_vfs::power_goes() {
    if (cut_) return true;
    ++points_;
    // After arm(3) the first two calls return false and the third cuts; later calls return true
    // without counting, so points_ stays at 3.
    if (cut_at_ && points_ >= *cut_at_) cut_ = true;
    return cut_;
}

void power_cut_vfs::restore_after_cut(bool torn) {
    namespace fs = std::filesystem;
    for (const auto& [name, s] : files_) {
        std::error_code ec;
        // The shared memory is not kept across a power cut.
        fs::remove(name + "-shm", ec);
        if (!s.exists) {
            fs::remove(name, ec);
            continue;
        }
        std::string bytes = s.durable;
        // Only the file written last can be torn, and only if no sync has followed that write.
        if (torn && s.last_write && name == last_written_) {
            const auto& [at, data] = *s.last_write;
            const std::string sector = data.substr(0, 512);
            const auto end = static_cast<std::size_t>(at) + sector.size();
            // A write past the durable end leaves a gap of zeros: with 4096 durable bytes and a
            // 4096-byte write at 8192, the file grows to 8704 and only bytes 8192 to 8703 take the
            // new data.
            if (bytes.size() < end) bytes.resize(end, '\0');
            bytes.replace(static_cast<std::size_t>(at), sector.size(), sector);
        }
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    }
}

}  // namespace grumkin::testing
