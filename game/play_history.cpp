#include "game/play_history.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/kv_store.h"

namespace grumkin::play_history {

bool add_ended_game(kv_store& store, int loser, double seconds, bool run_was_going) {
    const std::vector<played_game> before = store.load_history();
    const std::int64_t last_run = before.empty() ? 0 : before.back().run;
    played_game g;
    g.ended_at = static_cast<std::int64_t>(std::time(nullptr));
    g.loser = loser;
    g.safe = loser != 0;
    g.seconds = static_cast<int>(std::clamp(std::lround(seconds), 0L, static_cast<long>(game_history::longest_game_seconds)));
    // A run kept going (a game continued after a kill, the next game from the result panel) stays one
    // run; the first game after an abandon, or of a fresh store, begins the next.
    g.run = run_was_going && last_run > 0 ? last_run : last_run + 1;
    return store.append_game(g);
}

int summary::safe_percent() const {
    return played == 0 ? 0 : static_cast<int>(std::lround(100.0 * safe / played));
}

summary summarize(const std::vector<played_game>& games) {
    summary s;
    int streak = 0;
    for (const played_game& g : games) {
        ++s.played;
        if (g.loser >= 0 && g.loser < 4) ++s.lost_by_seat[static_cast<std::size_t>(g.loser)];
        if (g.safe) {
            ++s.safe;
            s.longest_safe_streak = std::max(s.longest_safe_streak, ++streak);
        } else {
            ++s.lost;
            streak = 0;
        }
    }
    s.current_safe_streak = streak;
    const std::size_t from = games.size() > static_cast<std::size_t>(chart_games) ? games.size() - chart_games : 0;
    s.last.assign(games.begin() + static_cast<std::ptrdiff_t>(from), games.end());
    return s;
}

}  // namespace grumkin::play_history
