#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_record.h"
#include "platform/kv_store.h"

namespace grumkin {

/// The game's store as a game's record sees it: every call goes to the store below, and what the
/// store answers from outside the game (a value first read, the kept game first read, how it keeps,
/// a save that failed) is noted in the record being written, if any.
class recorded_store final : public kv_store {
public:
    explicit recorded_store(std::unique_ptr<kv_store> inner) : inner_(std::move(inner)) {}

    int get(std::string_view key) override;
    void set(std::string_view key, int value) override;
    std::optional<stored_snapshot> load_snapshot() override;
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;
    // The history changes nothing on the table, so it passes through unrecorded.
    bool append_game(const played_game& game) override { return inner_->append_game(game); }
    std::vector<played_game> load_history() override { return inner_->load_history(); }
    store_keeping keeping() const override;

private:
    std::unique_ptr<kv_store> inner_;
};

/// A replay's store: in memory only, answering first reads as the record says, and dropped at the end.
/// What the replayed game asks that the record does not answer is noted in the arrivals.
class replay_store final : public kv_store {
public:
    explicit replay_store(game_record::arrivals& a) : arrivals_(a) {}

    int get(std::string_view key) override;
    void set(std::string_view key, int value) override;
    std::optional<stored_snapshot> load_snapshot() override;
    bool save_snapshot(const stored_snapshot& snapshot) override;
    void delete_snapshot() override;
    // Kept in memory for the replay's own reads, dropped with the store.
    bool append_game(const played_game& game) override {
        history_.push_back(game);
        return true;
    }
    std::vector<played_game> load_history() override { return history_; }
    store_keeping keeping() const override;

    /// The kept game as the replay left it.
    const std::optional<stored_snapshot>& kept() const { return snapshot_; }

private:
    game_record::arrivals& arrivals_;
    std::map<std::string, int, std::less<>> values_;
    std::optional<stored_snapshot> snapshot_;
    bool snapshot_known_ = false;
    std::vector<played_game> history_;
};

}  // namespace grumkin
