#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/sqlite/store_files.h"
#include "tests/platform/sqlite/raw_query.h"
#include "tests/platform/store_temp_dir.h"
#include "tests/support/power_cut_vfs.h"

namespace grumkin {
namespace {

namespace fs = std::filesystem;
using testing::power_cut_vfs;
using testing::temp_dir;

/// One thing a game asks of its store.
struct store_op {
    enum kind { set, save, erase, restart } what;
    std::string key;
    int value = 0;
    stored_snapshot snapshot{};
};

/// A table as the game writes it: one line per card, about the size of a real kept game.
stored_snapshot table(int n) {
    std::string body = "turn 0 1 1 " + std::to_string(n) + "\n";
    for (int card = 1; card <= 49; ++card)
        body += "card " + std::to_string(card) + " " + "abcd"[(card + n) % 4] + " " + std::to_string(card % 13 + 1) +
                " " + std::to_string((card + n) % 2) + "\n";
    return {1, body};
}

/// The store's work in a short game: the settings changed in the menu, a first game kept at its quiet points
/// and lost by "c", the game killed and restarted, a second game lost by "a", then abandoned for the menu.
std::vector<store_op> short_game() {
    std::vector<store_op> ops = {{store_op::set, "sound_config", 1, {}}, {store_op::set, "sound_config", 0, {}},
                                 {store_op::set, "music_config", 1, {}}};
    for (const char* key : {"player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost"})
        ops.push_back({store_op::set, key, 0, {}});
    for (int n = 1; n <= 4; ++n) ops.push_back({store_op::save, "", 0, table(n)});
    ops.push_back({store_op::erase, "", 0, {}});
    ops.push_back({store_op::set, "savegame", 1, {}});
    ops.push_back({store_op::set, "player_c_lost", 1, {}});
    ops.push_back({store_op::save, "", 0, table(5)});
    ops.push_back({store_op::restart, "", 0, {}});
    for (int n = 6; n <= 8; ++n) ops.push_back({store_op::save, "", 0, table(n)});
    ops.push_back({store_op::erase, "", 0, {}});
    ops.push_back({store_op::set, "player_a_lost", 1, {}});
    ops.push_back({store_op::set, "highscore", 1, {}});
    ops.push_back({store_op::set, "savegame", 0, {}});
    for (const char* key : {"player_a_lost", "player_b_lost", "player_c_lost", "player_d_lost"})
        ops.push_back({store_op::set, key, 0, {}});
    ops.push_back({store_op::save, "", 0, table(9)});
    return ops;
}

/// What the store has reported as saved, and the one operation the power cut in the middle of.
struct saved_state {
    std::map<std::string, int> keys;
    std::optional<stored_snapshot> snapshot;
    std::optional<store_op> in_flight;
};

/// Plays the game's store work until the power goes; returns what was reported saved.
saved_state play(const std::string& dir, power_cut_vfs& vfs, int& commits) {
    saved_state saved;
    commits = 0;
    auto store = open_store_in(dir);
    for (const store_op& op : short_game()) {
        if (vfs.cut() || store->keeping() != store_keeping::kept) {
            saved.in_flight = op;
            break;
        }
        bool ok = false;
        switch (op.what) {
            case store_op::set:
                store->set(op.key, op.value);
                ok = store->keeping() == store_keeping::kept;
                break;
            case store_op::save:
                ok = store->save_snapshot(op.snapshot);
                break;
            case store_op::erase:
                store->delete_snapshot();
                ok = !vfs.cut() && store->keeping() == store_keeping::kept;
                break;
            case store_op::restart:
                store.reset();
                store = open_store_in(dir);
                ok = !vfs.cut() && store->keeping() == store_keeping::kept;
                break;
        }
        if (!ok) {
            saved.in_flight = op;
            break;
        }
        if (op.what == store_op::set) saved.keys[op.key] = op.value;
        if (op.what == store_op::save) saved.snapshot = op.snapshot;
        if (op.what == store_op::erase) saved.snapshot.reset();
        if (op.what != store_op::restart) ++commits;
    }
    return saved;
}

TEST(power_cut, at_every_write_and_sync_of_a_short_game_every_value_reported_saved_is_there_and_the_file_sound) {
    headless_platform platform;
    power_cut_vfs vfs;

    // Once without a cut: how many points there are, and that every commit reached the disk.
    int commits = 0;
    int points = 0;
    {
        temp_dir dir;
        vfs.arm(std::nullopt);
        const saved_state all = play(dir.path(), vfs, commits);
        ASSERT_FALSE(all.in_flight);
        points = vfs.points();
        EXPECT_GE(vfs.syncs(), commits) << "each commit is synced before it is reported saved";
    }
    ASSERT_GT(points, commits);

    int checked = 0;
    for (const bool torn : {false, true}) {
        for (int point = 1; point <= points; ++point) {
            SCOPED_TRACE((torn ? "torn write, cut at point " : "cut at point ") + std::to_string(point));
            temp_dir dir;
            vfs.arm(point);
            int ignored = 0;
            const saved_state saved = play(dir.path(), vfs, ignored);
            ASSERT_TRUE(vfs.cut());
            vfs.restore_after_cut(torn);
            vfs.arm(std::nullopt);
            platform.log().clear();

            auto store = open_store_in(dir.path());
            EXPECT_EQ(store->keeping(), store_keeping::kept) << ::testing::PrintToString(platform.log().lines());
            for (const auto& [key, value] : saved.keys) {
                const int now = store->get(key);
                // The operation cut short may have made it to the disk or not; nothing older may come back.
                const bool newer = saved.in_flight && saved.in_flight->what == store_op::set &&
                                   saved.in_flight->key == key && saved.in_flight->value == now;
                EXPECT_TRUE(now == value || newer) << key << " reads " << now << ", saved as " << value;
            }
            const auto kept = store->load_snapshot();
            const bool in_flight_landed =
                saved.in_flight &&
                ((saved.in_flight->what == store_op::save && kept == saved.in_flight->snapshot) ||
                 (saved.in_flight->what == store_op::erase && !kept));
            EXPECT_TRUE(kept == saved.snapshot || in_flight_landed) << "the kept game is the last one saved";
            store.reset();
            EXPECT_EQ(testing::raw_query(dir / store_file_name, "PRAGMA integrity_check"), "ok");
            for (const auto& e : fs::directory_iterator(dir.path()))
                EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos)
                    << "a power cut is no damage: " << e.path();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2 * points);
    std::printf("power cut at %d points (%d commits), twice each\n", points, commits);
}

}  // namespace
}  // namespace grumkin
