#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grumkin {

/// Decodes a body that arrives in pieces as UTF-8 until it holds the probe's 80 characters. A
/// sequence split between two pieces is joined; an ill-formed one reads as U+FFFD.
class probe_text_reader {
public:
    /// Takes the next piece; true once 80 characters are in, and nothing more is needed.
    bool feed(std::string_view piece);
    /// The body has ended: what is left decodes as it stands.
    void finish();
    bool full() const;
    std::size_t characters() const { return characters_; }
    /// The characters read, as UTF-8, padded with NUL to exactly 80 characters.
    std::string text() const;

private:
    void decode(bool at_end);

    std::string pending_;  // bytes of a sequence that the next piece may complete
    std::string decoded_;
    std::size_t characters_ = 0;
};

}  // namespace grumkin
