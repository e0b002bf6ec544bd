#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "platform/coro.h"

namespace grumkin {

/// A timed sequence: a coroutine that waits in game time. It does not run until a component
/// starts it; from then on it belongs to that component and dies with it.
class sequence {
public:
    struct promise_type {
        double wake_time = 0.0;        // game time at which a wait ends
        std::uint64_t wake_frame = 0;  // no resumption before this frame

        promise_type();
        ~promise_type();
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;

        sequence get_return_object() { return sequence{handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using handle = coro::coroutine_handle<promise_type>;

    sequence(sequence&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    sequence& operator=(sequence&& other) noexcept;
    sequence(const sequence&) = delete;
    sequence& operator=(const sequence&) = delete;
    ~sequence();

    handle release() noexcept {
        handle h = h_;
        h_ = nullptr;
        return h;
    }

    /// Coroutine frames alive in the process, started or not; a leak check for tests and the simulator.
    static std::size_t live_count();

private:
    explicit sequence(handle h) : h_(h) {}
    handle h_;
};

/// `co_await wait_seconds(s)`: resume once `s` seconds of scaled game time have passed,
/// and never within the frame that started the wait.
struct wait_seconds {
    explicit wait_seconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(sequence::handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await next_frame()`: resume in the next frame's sequence phase.
struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(sequence::handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Names a started sequence without owning it; stale references are harmless.
struct sequence_ref {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// The started sequences of one scene, resumed in start order.
class sequence_runner {
public:
    sequence_runner() = default;
    sequence_runner(const sequence_runner&) = delete;
    sequence_runner& operator=(const sequence_runner&) = delete;
    ~sequence_runner() { clear(); }

    /// Registers the sequence for `owner` and runs its first step before returning.
    sequence_ref start(sequence s, const void* owner);
    /// Ends the sequence at once (or as soon as its current step returns, if it is running).
    void stop(sequence_ref ref);
    bool running(sequence_ref ref) const;
    std::size_t count_owned_by(const void* owner) const;
    /// Resumes, in start order, every sequence whose wait is over; ones started meanwhile wait.
    void resume_due(double now, std::uint64_t frame);
    void clear();
    std::size_t size() const;
    /// The earliest game time after `now` at which a sequence's wait ends; nothing when every
    /// sequence waits for a frame only (or none runs).
    std::optional<double> next_wake_after(double now) const;

private:
    struct entry {
        sequence::handle h;
        const void* owner;
        std::uint64_t id;
        bool stop_requested;
    };
    void run_step(std::size_t index);
    entry* find(std::uint64_t id);
    const entry* find(std::uint64_t id) const;
    void sweep();

    std::vector<entry> entries_;
    std::uint64_t next_id_ = 1;
    std::vector<std::uint64_t> executing_;  // nested when a step starts another sequence
};

}  // namespace grumkin
