#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/table_snapshot.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace grumkin {

/// Keeps the game in progress in the store: at the end of every frame in which the game scene is quiet
/// and the table differs from the one kept, it writes a snapshot of the table.
class snapshot_keeper final : public component {
public:
    /// Entry n - 1 is card n's object; set by the scene.
    std::vector<game_object*> AllCards;
    /// Every panel of the scene but the game panel; while one is shown the scene is not quiet. Set by the scene.
    std::vector<game_object*> panels;

    /// Set by the menu's continue control: the next game scene continues the kept game instead of dealing.
    static inline bool continue_saved_game = false;
    /// The table the store holds, as this process last wrote or read it; nothing when none is kept.
    static inline std::optional<table_snapshot> last_saved;
    /// Quiet tables that failed the snapshot's checks and so were not kept, and why the last one failed;
    /// in play this stays 0, and the simulator counts anything else as a fault.
    static inline int tables_refused = 0;
    static inline std::string last_refusal;

    /// The user's turn with nothing moving: play not stopped, no pair waiting, the game not over, no timed
    /// sequence of the scene running (glides included, but for those of discarded cards) and no panel shown,
    /// an ad's panel (the engine's modal root) included.
    bool quiet() const;
    void late_update() override;

    /// The kept game when there is one and it passes its checks. One that does not is logged and deleted.
    static std::optional<table_snapshot> saved_game();
    /// The kept game is deleted: a new game was dealt, the game ended, or it was left.
    static void forget_saved_game();
    /// For the dealer: the kept game put on the table in place of a deal; false (the table untouched) when
    /// none is kept or it was refused.
    static bool restore(const std::vector<game_object*>& card_objects);

private:
    /// A live table that failed its checks is counted once, not in every quiet frame.
    std::optional<table_snapshot> last_refused_;
};

}  // namespace grumkin
