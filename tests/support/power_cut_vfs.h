#pragma once

#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>

namespace grumkin::testing {

/// A SQLite file system over the real one that plays a power cut. It keeps, for every file, the content as
/// of its last successful sync; at the chosen write or sync (counted over all files) the power goes: that
/// call and every one after it fails, and nothing more reaches the disk. `restore_after_cut` then leaves each
/// file as a disk would after the cut: its synced content, and with `torn` the first 512 bytes of the last
/// write on top (a sector that made it). It counts syncs, so a store that never syncs is seen.
/// While it lives it is SQLite's default file system.
class power_cut_vfs {
public:
    power_cut_vfs();
    ~power_cut_vfs();
    power_cut_vfs(const power_cut_vfs&) = delete;
    power_cut_vfs& operator=(const power_cut_vfs&) = delete;

    /// Forgets the files and counts; the power goes at write-or-sync number `point` (1-based), or never.
    void arm(std::optional<int> point);
    /// Writes and syncs seen since `arm`.
    int points() const { return points_; }
    int syncs() const { return syncs_; }
    bool cut() const { return cut_; }
    /// Call with every connection closed.
    void restore_after_cut(bool torn);

    // The file system's callbacks reach the instance through these.
    struct file_state {
        bool exists = false;
        std::string durable;
        std::optional<std::pair<sqlite3_int64, std::string>> last_write;
    };
    file_state& state_of(const std::string& name, sqlite3_file* real);
    bool power_goes();  // counts one write or sync; true when the power is (now) gone
    void wrote(const std::string& name) { last_written_ = name; }
    void count_sync() { ++syncs_; }
    sqlite3_vfs* base() const { return base_; }
    void deleted(const std::string& name) { files_[name] = file_state{}; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_;
    std::map<std::string, file_state> files_;
    std::string last_written_;
    std::optional<int> cut_at_;
    int points_ = 0;
    int syncs_ = 0;
    bool cut_ = false;
};

}  // namespace grumkin::testing
