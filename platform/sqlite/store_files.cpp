#include "platform/sqlite/store_files.h"

#include <ctime>
#include <filesystem>

#include "platform/engine.h"
#include "platform/memory_kv_store.h"
#include "platform/sqlite/sqlite_kv_store.h"

namespace grumkin {

namespace fs = std::filesystem;

namespace {

// A database left with its old log beside it would have that log replayed into the fresh file.
constexpr const char* companions[] = {"-wal", "-shm", "-journal"};

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &t);
    return text;
}

bool taken(const std::string& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return true;
    for (const char* c : companions)
        if (fs::exists(fs::symlink_status(name + c, ec))) return true;
    return false;
}

std::unique_ptr<kv_store> in_memory(const std::string& why) {
    engine::get().log("store: " + why + "; settings and scores are kept in memory until the game closes");
    return std::make_unique<memory_kv_store>();
}

}  // namespace

std::string move_aside(const std::string& file, std::string& error) {
    const std::string base = file + ".corrupt-" + utc_stamp();
    std::string aside = base;
    for (int n = 2; taken(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* c : companions) {
        if (!fs::exists(fs::symlink_status(file + c, ec))) continue;
        fs::rename(file + c, aside + c, ec);
        if (ec) {
            error = "cannot move " + file + c + ": " + ec.message();
            return {};
        }
    }
    return aside;
}

std::unique_ptr<kv_store> open_store_in(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec))
        return in_memory("cannot create the data directory " + dir + " (" +
                         (ec ? ec.message() : std::string("not a directory")) + ")");

    const std::string file = (fs::path(dir) / store_file_name).string();
    auto first = sqlite_kv_store::open(file);
    if (first.store) return std::move(first.store);
    if (first.why != sqlite_kv_store::failure::damaged)
        return in_memory("cannot open " + file + " (" + first.reason + ")");

    std::string error;
    const std::string aside = move_aside(file, error);
    if (aside.empty())
        return in_memory(file + " is damaged (" + first.reason + ") and cannot be moved aside (" + error + ")");
    auto fresh = sqlite_kv_store::open(file);
    if (!fresh.store)
        return in_memory(file + " was damaged (" + first.reason + "), kept as " + aside +
                         ", and a fresh store cannot be made (" + fresh.reason + ")");
    engine::get().log("store: " + file + " was damaged (" + first.reason + "); kept it as " + aside +
                      " and started a fresh store");
    return std::move(fresh.store);
}

}  // namespace grumkin
