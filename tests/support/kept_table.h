#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/table_snapshot.h"
#include "platform/headless/headless_platform.h"
#include "platform/kv_store.h"
#include "platform/sqlite/store_files.h"

namespace grumkin::testing {

/// The table the store in `dir` keeps, on one line as the game prints it; empty when none is kept.
inline std::string kept_line(const std::string& dir, std::string& why) {
    headless_platform platform;  // the store's log lines go to the platform's log
    auto store = open_store_in(dir);
    const auto stored = store->load_snapshot();
    if (!stored) return {};
    if (!table_snapshot::decode(*stored, why)) return {};
    std::string line = stored->body;
    for (char& c : line)
        if (c == '\n') c = ';';
    return line;
}

/// The table a killed run left in the store in `dir`, which the next run has to continue (empty for
/// a new game); a kept game that the store refuses fails the test.
inline std::string table_left_by_a_kill(const std::string& dir) {
    std::string why;
    std::string line = kept_line(dir, why);
    EXPECT_EQ(why, "") << "the kill left a kept game that is refused";
    return line;
}

}  // namespace grumkin::testing
