/*
 * Passes the game's store calls to the inner store and tells the active recorder what came back,
 * or plays such answers again from memory. Recording asks the inner store first, so what is noted
 * is the actual outcome. In a replay, values and the snapshot already read or written answer later
 * reads, and only an unknown one is looked up in the arrivals.
 */
#include "platform/recorded_store.h"

namespace grumkin {

using game_record::recorder;

int recorded_store::get(std::string_view key) {
    const int v = inner_->get(key);
    if (recorder::active) recorder::active->store_read(key, v);
    return v;
}

void recorded_store::set(std::string_view key, int value) {
    inner_->set(key, value);
    if (recorder::active) recorder::active->store_written(key);
}

std::optional<stored_snapshot> recorded_store::load_snapshot() {
    auto s = inner_->load_snapshot();
    if (recorder::active) recorder::active->snapshot_read(s);
    return s;
}

bool recorded_store::save_snapshot(const stored_snapshot& snapshot) {
    const bool saved = inner_->save_snapshot(snapshot);
    if (recorder::active) {
        recorder::active->snapshot_written();
        // The failure comes from outside the game, so it is noted as well as the write.
        if (!saved) recorder::active->arrival("w");
    }
    return saved;
}

void recorded_store::delete_snapshot() {
    inner_->delete_snapshot();
    if (recorder::active) recorder::active->snapshot_written();
}

store_keeping recorded_store::keeping() const {
    const store_keeping k = inner_->keeping();
    if (recorder::active) recorder::active->store_keeps(k);
    return k;
}

int replay_store::get(std::string_view key) {
    if (const auto it = values_.find(key); it != values_.end()) return it->second;
    const auto v = arrivals_.first_read(key);
    // Only the first unanswered question is kept; later ones leave its text alone.
    if (!v && arrivals_.unanswered.empty())
        arrivals_.unanswered = "the game read \"" + std::string(key) + "\" from the store, which the record never answered";
    // An unanswered read becomes 0 and stays so, and the record is asked at most once per key.
    values_.emplace(std::string(key), v.value_or(0));
    return v.value_or(0);
}

void replay_store::set(std::string_view key, int value) { values_[std::string(key)] = value; }

std::optional<stored_snapshot> replay_store::load_snapshot() {
    if (!snapshot_known_) {
        bool known = false;
        snapshot_ = arrivals_.first_snapshot(known);
        snapshot_known_ = true;
        if (!known && arrivals_.unanswered.empty())
            arrivals_.unanswered = "the game read the kept game, which the record never answered";
    }
    return snapshot_;
}

bool replay_store::save_snapshot(const stored_snapshot& snapshot) {
    // Set on failure too: a later load must not fetch the record's first snapshot over this save's
    // outcome.
    snapshot_known_ = true;
    if (arrivals_.save_fails()) {
        snapshot_.reset();
        return false;
    }
    snapshot_ = snapshot;
    return true;
}

void replay_store::delete_snapshot() {
    snapshot_known_ = true;
    snapshot_.reset();
}

store_keeping replay_store::keeping() const { return arrivals_.keeping_now().value_or(store_keeping::not_kept); }

}  // namespace grumkin
