/*
 * Takes a stored row as a game only if it passes every test: field types first, then each value's
 * range, then whether `safe` agrees with the loser. The first failure goes into `why`, and `out`
 * stays untouched unless all pass.
 */
#include "platform/game_history.h"

#include "platform/log.h"

namespace grumkin::game_history {

bool take_row(const history_row& row, played_game& out, std::string& why) {
    static constexpr const char* names[5] = {"ended_at", "loser", "safe", "seconds", "run"};
    for (int i = 0; i < 5; ++i) {
        const std::string want = i == 1 ? "text" : "integer";
        if (row.types[i] != want) {
            why = std::string(names[i]) + " is " + (row.types[i].empty() ? "missing" : row.types[i]);
            return false;
        }
    }
    const std::string letters = seat_letters;
    if (row.loser.size() != 1 || letters.find(row.loser[0]) == std::string::npos) {
        why = "loser " + log_quoted(row.loser) + " is no seat";
        return false;
    }
    if (row.ended_at < 0) {
        why = "ended_at " + std::to_string(row.ended_at) + " is before 1970";
        return false;
    }
    if (row.seconds < 0 || row.seconds > longest_game_seconds) {
        why = "seconds " + std::to_string(row.seconds) + " is out of range";
        return false;
    }
    if (row.run < 1) {
        why = "run " + std::to_string(row.run) + " is below 1";
        return false;
    }
    // The seat's place in "abcd" is its number: loser "c" gives 2 and needs `safe` 1, loser "a"
    // gives 0 and needs `safe` 0.
    const int loser = static_cast<int>(letters.find(row.loser[0]));
    if (row.safe != (loser != 0 ? 1 : 0)) {
        why = "safe " + std::to_string(row.safe) + " does not match loser " + row.loser;  // a seat letter, checked above
        return false;
    }
    // The cast to int loses nothing, as the length was held to 86400 above.
    out = {row.ended_at, loser, loser != 0, static_cast<int>(row.seconds), row.run};
    return true;
}

}  // namespace grumkin::game_history
