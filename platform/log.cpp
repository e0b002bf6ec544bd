#include "platform/log.h"

#include <cstdio>

namespace grumkin {

void stderr_log::write(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

bool memory_log::contains(std::string_view line) const { return count(line) > 0; }

std::size_t memory_log::count(std::string_view line) const {
    std::size_t n = 0;
    for (const auto& l : lines_)
        if (l == line) ++n;
    return n;
}

}  // namespace grumkin
