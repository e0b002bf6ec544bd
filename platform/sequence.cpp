/*
 * Runs coroutines step by step in game time. A wait object writes the earliest time and frame for
 * its resumption into the coroutine's promise as it suspends, and resume_due compares both with
 * the current clock. Entries are appended under rising ids, and an ended one keeps its slot with a
 * null handle until the sweep that closes resume_due, so indexes stay valid while steps run.
 */
#include "platform/sequence.h"

#include <algorithm>

#include "platform/engine.h"

namespace grumkin {

namespace {
std::size_t live_frames = 0;
// Game time is summed from float frame durations; a wait that is due "exactly now" must not slip a frame.
constexpr double time_epsilon = 1e-6;
}  // namespace

sequence::promise_type::promise_type() { ++live_frames; }
sequence::promise_type::~promise_type() { --live_frames; }

std::size_t sequence::live_count() { return live_frames; }

sequence& sequence::operator=(sequence&& other) noexcept {
    // Without this test a self-move would destroy the very frame the object goes on holding.
    if (this != &other) {
        if (h_) h_.destroy();
        h_ = other.h_;
        other.h_ = nullptr;
    }
    return *this;
}

sequence::~sequence() {
    if (h_) h_.destroy();
}

// At time 2.0 in frame 100, a wait of 0.5 gives wake time 2.5 and wake frame 101. A wait of 0 also
// gets frame 101.
void wait_seconds::await_suspend(sequence::handle h) const noexcept {
    const engine& e = engine::get();
    h.promise().wake_time = e.time() + seconds;
    h.promise().wake_frame = e.frame_count() + 1;
}

void next_frame::await_suspend(sequence::handle h) const noexcept {
    const engine& e = engine::get();
    // The time condition is met already, so the frame number alone holds the sequence back.
    h.promise().wake_time = e.time();
    h.promise().wake_frame = e.frame_count() + 1;
}

sequence_ref sequence_runner::start(sequence s, const void* owner) {
    const std::uint64_t id = next_id_++;
    // release() hands the frame to the entry; otherwise the destructor of `s` would destroy it
    // when start returns.
    entries_.push_back(entry{s.release(), owner, id, false});
    run_step(entries_.size() - 1);
    return sequence_ref{id};
}

void sequence_runner::run_step(std::size_t index) {
    sequence::handle h = entries_[index].h;
    const std::uint64_t id = entries_[index].id;
    executing_.push_back(id);
    h.resume();
    executing_.pop_back();
    // The step may have started sequences, so the vector may have moved.
    entry* e = find(id);
    // The final suspend keeps a finished frame alive, so it has to be destroyed here.
    if (e && (h.done() || e->stop_requested)) {
        h.destroy();
        e->h = nullptr;
    }
}

sequence_runner::entry* sequence_runner::find(std::uint64_t id) {
    // Binary search works because ids only rise, entries are only appended and remove_if keeps
    // their order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const entry& e, std::uint64_t v) { return e.id < v; });
    return (it != entries_.end() && it->id == id) ? &*it : nullptr;
}

const sequence_runner::entry* sequence_runner::find(std::uint64_t id) const {
    return const_cast<sequence_runner*>(this)->find(id);
}

void sequence_runner::stop(sequence_ref ref) {
    entry* e = find(ref.id);
    if (!e || !e->h) return;
    e->stop_requested = true;
    // A frame cannot be destroyed while it executes; run_step destroys it when its step returns.
    if (std::find(executing_.begin(), executing_.end(), ref.id) != executing_.end()) return;
    e->h.destroy();
    e->h = nullptr;
}

bool sequence_runner::running(sequence_ref ref) const {
    const entry* e = find(ref.id);
    return e && e->h && !e->stop_requested;
}

std::size_t sequence_runner::count_owned_by(const void* owner) const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.owner == owner && e.h && !e.stop_requested) ++n;
    return n;
}

void sequence_runner::resume_due(double now, std::uint64_t frame) {
    // The count is fixed beforehand: sequences started in this pass land beyond it, their first
    // step already run.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const entry& e = entries_[i];
        if (!e.h || e.stop_requested) continue;
        const auto& p = e.h.promise();
        // With a wake time of 2.5, a clock at 2.4999995 passes, as the sum is 2.5000005.
        if (frame < p.wake_frame || now + time_epsilon < p.wake_time) continue;
        run_step(i);
    }
    sweep();
}

void sequence_runner::sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const entry& e) { return !e.h; }),
                   entries_.end());
}

void sequence_runner::clear() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
    entries_.clear();
}

std::optional<double> sequence_runner::next_wake_after(double now) const {
    std::optional<double> next;
    for (const auto& e : entries_) {
        if (!e.h || e.stop_requested) continue;
        const double t = e.h.promise().wake_time;
        if (t > now + time_epsilon && (!next || t < *next)) next = t;
    }
    return next;
}

std::size_t sequence_runner::size() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.h && !e.stop_requested) ++n;
    return n;
}

}  // namespace grumkin
