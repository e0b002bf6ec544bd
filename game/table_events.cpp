#include "game/table_events.h"

#include <algorithm>

#include "platform/engine.h"

namespace grumkin {

void table_events::raise(table_event e) {
    e.index = next_++;
    if (e.kind == table_event_kind::dealt || e.kind == table_event_kind::continued) game_start_ = e.index;
    events_.push_back(std::move(e));
    while (events_.size() > kept) events_.pop_front();
}

std::vector<table_event> table_events::read(std::uint64_t& position) {
    std::vector<table_event> out;
    if (position >= next_) return out;
    const std::uint64_t first = events_.empty() ? next_ : events_.front().index;
    // What a fresh process state dropped was no one's to read; only the bound can make a reader miss any.
    position = std::max(position, cleared_at_);
    if (position < first) engine::get().log("table events: a reader missed " + std::to_string(first - position) + " events");
    position = std::max(position, first);
    out.assign(events_.begin() + static_cast<std::ptrdiff_t>(position - first), events_.end());
    position = next_;
    return out;
}

void table_events::clear() {
    events_.clear();
    game_start_ = cleared_at_ = next_;
    press_point.reset();
}

}  // namespace grumkin
