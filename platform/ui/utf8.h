#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grumkin {

/// One code point read from UTF-8 text and the number of bytes it took.
struct utf8_char {
    char32_t code_point;
    std::size_t length;  // at least 1
    bool well_formed;    // false when `code_point` replaces an ill-formed sequence
};

inline constexpr char32_t replacement_character = 0xFFFD;

/// Decodes the code point starting at byte `pos` (< s.size()). An ill-formed sequence reads as
/// U+FFFD covering its maximal well-formed prefix (at least one byte), so every byte of any input
/// belongs to exactly one character.
utf8_char decode_utf8(std::string_view s, std::size_t pos);

/// Appends `cp` as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
void append_utf8(std::string& out, char32_t cp);

bool is_valid_utf8(std::string_view s);

}  // namespace grumkin
