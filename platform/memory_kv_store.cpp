/*
 * Keeps the integers in a map whose transparent comparator finds a `string_view` key without
 * building a string; only a new key needs one.
 */
#include "platform/memory_kv_store.h"

namespace grumkin {

int memory_kv_store::get(std::string_view key) {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void memory_kv_store::set(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else
        it->second = value;
}

}  // namespace grumkin
