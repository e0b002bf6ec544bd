#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace grumkin::testing {

/// Makes `v` a value other than its own of the same type: the other flag, another number, another
/// text, another entry in a list; for tests that walk the table's fields.
inline void change(bool& v) { v = !v; }
inline void change(std::int32_t& v) { v += 7; }
inline void change(std::string& v) { v += "x"; }
template <class T, std::size_t N>
void change(std::array<T, N>& list) {
    change(list[N / 2]);
}

}  // namespace grumkin::testing
