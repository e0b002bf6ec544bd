#pragma once

#include <string>

namespace grumkin {

class scene;
class window_loop;

/// The pictures a run keeps: each one the scene drawn again and written as NAME.png in one directory,
/// with a "screenshot PATH" line.
class window_screenshots {
public:
    /// None are taken when `dir` is empty.
    explicit window_screenshots(std::string dir) : dir_(std::move(dir)) {}
    bool wanted() const { return !dir_.empty(); }
    void take(window_loop& loop, const scene& s, const std::string& name) const;

private:
    std::string dir_;
};

}  // namespace grumkin
