#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kv_store.h"
#include "platform/snapshot_store.h"

namespace grumkin {

/// A store that lives as long as the process: the fallback when no file can be had.
class memory_kv_store final : public kv_store, public snapshot_store {
public:
    int get(std::string_view key) override;
    void set(std::string_view key, int value) override;

    std::optional<stored_snapshot> load_snapshot() override { return snapshot_; }
    bool save_snapshot(const stored_snapshot& snapshot) override {
        snapshot_ = snapshot;
        return true;
    }
    void delete_snapshot() override { snapshot_.reset(); }

private:
    std::map<std::string, int, std::less<>> values_;
    std::optional<stored_snapshot> snapshot_;
};

}  // namespace grumkin
