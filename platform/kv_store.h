#pragma once

#include <string_view>

namespace grumkin {

/// The device's persistent store of integers by key: settings and the loss record.
class kv_store {
public:
    kv_store() = default;
    kv_store(const kv_store&) = delete;
    kv_store& operator=(const kv_store&) = delete;
    virtual ~kv_store() = default;

    /// The value stored under `key`, or 0 when there is none.
    virtual int get(std::string_view key) = 0;
    /// Stores `value` under `key`; a durable store has committed it when this returns.
    virtual void set(std::string_view key, int value) = 0;
};

}  // namespace grumkin
