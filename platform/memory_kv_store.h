#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/kv_store.h"

namespace grumkin {

/// A store that lives as long as the process: the fallback when no file can be had.
class memory_kv_store final : public kv_store {
public:
    int get(std::string_view key) override;
    void set(std::string_view key, int value) override;

private:
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace grumkin
