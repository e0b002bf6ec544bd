/*
 * Fills the statistics page from the stored history: the games are summarized, turned into
 * sentences, and written to the labels and the bar chart. The page's main sentences, its caption
 * and any storage notice also go back to the caller as a list, in that order. Scene objects may be
 * absent, so each is checked before it is used.
 */
#include "menus/statistics_page.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "game/play_history.h"
#include "platform/kv_store.h"
#include "platform/ui/bar_chart.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"

namespace grumkin {

namespace {

// Replaces the first occurrence of each name in braces: with "lost" given as 3, "{lost}" becomes
// "3". A name the text lacks is skipped.
std::string sentence(ui_text_id id, std::initializer_list<std::pair<const char*, int>> values) {
    std::string out(arabic_ui_text(id));
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + std::string(name) + "}";
        const auto at = out.find(mark);
        if (at != std::string::npos) out.replace(at, mark.size(), std::to_string(value));
    }
    return out;
}

void set_arabic(game_object* o, const std::string& text) {
    if (auto* t = o ? o->get_component<ArabicText>() : nullptr) t->Text = text;
}

}  // namespace

std::vector<std::string> statistics_page::fill(kv_store& store) {
    const play_history::summary s = play_history::summarize(store.load_history());
    std::vector<std::string> said = {
        sentence(ui_text_id::stats_played, {{"played", s.played}}),
        sentence(ui_text_id::stats_lost, {{"lost", s.lost}}),
        sentence(ui_text_id::stats_safe_share, {{"percent", s.safe_percent()}}),
        sentence(ui_text_id::stats_streaks, {{"current", s.current_safe_streak}, {"longest", s.longest_safe_streak}}),
        sentence(ui_text_id::stats_losses_you_right, {{"a", s.lost_by_seat[0]}, {"b", s.lost_by_seat[1]}}),
        sentence(ui_text_id::stats_losses_across_left, {{"c", s.lost_by_seat[2]}, {"d", s.lost_by_seat[3]}}),
    };
    std::string text;
    // The newline goes before every line but the first, which is added while the text is still
    // empty.
    for (const std::string& line : said) text += (text.empty() ? "" : "\n") + line;
    set_arabic(lines, text);

    // Bars scaled to the longest game shown, which the scale's top names.
    int longest_seconds = 0;
    for (const played_game& g : s.last) longest_seconds = std::max(longest_seconds, g.seconds);
    std::vector<bar_chart::bar> bars;
    // A game of 30 seconds beside a longest of 120 gets 0.25. When no game lasted longer than 0
    // seconds, the value is 0 and nothing is divided by zero.
    for (const played_game& g : s.last)
        bars.push_back({longest_seconds > 0 ? static_cast<float>(g.seconds) / static_cast<float>(longest_seconds) : 0.0f,
                        g.safe ? safe_bar : lost_bar, !g.safe});
    if (auto* c = chart ? chart->get_component<bar_chart>() : nullptr)
        c->set_bars(std::move(bars), play_history::chart_games, true);
    const std::string top = sentence(ui_text_id::stats_longest_bar, {{"seconds", longest_seconds}});
    set_arabic(longest, top);
    // Without games the scale's top would read 0 seconds, so its label is hidden and the caption
    // takes the empty-chart text instead.
    if (longest) longest->set_active(!s.last.empty());
    const std::string below = s.last.empty() ? std::string(arabic_ui_text(ui_text_id::stats_chart_empty))
                                             : sentence(ui_text_id::stats_chart_caption,
                                                        {{"count", static_cast<int>(s.last.size())}});
    set_arabic(caption, below);
    said.push_back(below);

    // Any state other than kept counts as not kept, and the notice is then both shown and
    // returned.
    const bool kept = store.keeping() == store_keeping::kept;
    if (not_kept) not_kept->set_active(!kept);
    if (!kept) said.push_back(std::string(arabic_ui_text(ui_text_id::stats_not_kept)));
    return said;
}

}  // namespace grumkin
