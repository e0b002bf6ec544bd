#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kv_store.h"

namespace grumkin {

/// A store that lives as long as the process: the fallback when no file can be had, and the copy of a
/// record that can be read but not written (`store_keeping::read_only`).
class memory_kv_store final : public kv_store {
public:
    explicit memory_kv_store(store_keeping keeping = store_keeping::not_kept) : keeping_(keeping) {}

    int get(std::string_view key) override;
    void set(std::string_view key, int value) override;

    std::optional<stored_snapshot> load_snapshot() override { return snapshot_; }
    bool save_snapshot(const stored_snapshot& snapshot) override {
        snapshot_ = snapshot;
        return true;
    }
    void delete_snapshot() override { snapshot_.reset(); }

    bool append_game(const played_game& game) override {
        history_.push_back(game);
        return true;
    }
    std::vector<played_game> load_history() override { return history_; }

    store_keeping keeping() const override { return keeping_; }

private:
    store_keeping keeping_;
    std::map<std::string, int, std::less<>> values_;
    std::optional<stored_snapshot> snapshot_;
    std::vector<played_game> history_;
};

}  // namespace grumkin
