#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace grumkin {

/// Reads `text` as a whole decimal number in [min, max]; false for anything else (nothing, a sign
/// alone, trailing characters, out of range), leaving `out` alone.
bool parse_whole_number(const char* text, long long min, long long max, long long& out);

/// The command line of one of the game's programs: its flags, each with what it does, read in the
/// order given. A flag's value is the next word, whatever it looks like; a word that is no flag is
/// handed to the positional handler, or is unknown. Every error names the flag and what it needs.
class command_line {
public:
    /// A flag alone: `on` runs when it is given.
    command_line& flag(std::string name, std::function<void()> on);
    /// A flag with a value: `take` keeps it, or returns false for a value it refuses; a refused or
    /// missing value is the error `needs` ("--x needs ...").
    command_line& value(std::string name, std::string needs, std::function<bool(const char* value)> take);
    /// A flag with a whole number in [min, max] for its value.
    command_line& number(std::string name, long long min, long long max, std::string needs,
                         std::function<void(long long n)> take);
    /// The words that are not flags (all words, once "--" is given), one call each in order; false
    /// refuses the word, which makes it unknown. Without a handler every such word is unknown.
    command_line& words(std::function<bool(const char* word)> take);

    /// What reading a command line found.
    struct outcome {
        /// Empty when every word was taken; otherwise the error line (without the program's name).
        std::string error;
        /// The word no flag or positional handler took, when that was the error.
        std::string unknown;
        bool ok() const { return error.empty(); }
    };
    /// Reads argv[1] to argv[argc - 1]; stops at the first error.
    outcome parse(int argc, char** argv) const;

private:
    struct entry {
        std::string name;
        std::string needs;  // empty for a flag alone
        std::function<void()> on;
        std::function<bool(const char*)> take;
    };
    const entry* find(std::string_view name) const;

    std::vector<entry> entries_;
    std::function<bool(const char*)> words_;
};

}  // namespace grumkin
