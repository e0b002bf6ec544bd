#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace grumkin {

/// Where log lines go; the engine writes every line to exactly one sink.
class log_sink {
public:
    virtual ~log_sink() = default;
    virtual void write(std::string_view line) = 0;
};

/// Writes each line to standard error, for the game binary. A flood of one line repeated (a game that
/// cannot go on, a file that fails every frame) is written once, then once more with its count when
/// another line comes or the sink closes.
class stderr_log final : public log_sink {
public:
    /// `out`: standard error unless a test gives another stream.
    explicit stderr_log(std::FILE* out = stderr) : out_(out) {}
    ~stderr_log() override { flush(); }
    void write(std::string_view line) override;
    /// Writes the count of a flood still going on.
    void flush();

private:
    void put(std::string_view line);
    std::FILE* out_;
    std::string last_;
    std::size_t repeats_ = 0;
};

/// Drops lines but counts them; the simulator plays thousands of games.
class counting_log final : public log_sink {
public:
    void write(std::string_view) override { ++count_; }
    std::size_t count() const { return count_; }

private:
    std::size_t count_ = 0;
};

/// Keeps every line, so tests can read what was logged.
class memory_log final : public log_sink {
public:
    void write(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view line) const;
    std::size_t count(std::string_view line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

/// `bytes` in double quotes, safe for one log line: printable ASCII as it is, a quote or backslash
/// after a backslash, every other byte (NUL, line feeds, 0xFF, UTF-8) as \xNN.
std::string log_quoted(std::string_view bytes);

}  // namespace grumkin
