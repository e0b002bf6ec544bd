#pragma once

#include <span>
#include <string_view>

namespace grumkin {

/// Every label of the two scenes that shows Arabic text.
enum class ui_text_id {
    start,
    options,
    music,
    sound,
    how_to_play,
    how_to_play_text,
    high_score,
    about,
    about_text,
    store_page,
    quit,
    continue_game,
    restart,
    exit_to_menu,
    pass,
    new_game,
    offline_message,
    offline_dismiss,
    retry,
    pause,
    paused,
    close,
    interstitial_ad,
    rewarded_ad,
    record_not_kept,
    record_read_only,
    hint_draw_before_pass,
    hint_drawn_this_turn,
    hint_pair_first,
    hint_wait_for_seats,
    hint_not_a_pair,
    hint_draw_from_right,
    hint_wait_for_pair,
    seat_out,
    result_you_lost,
    result_safe_right,
    result_safe_across,
    result_safe_left,
};

struct ui_text_entry {
    ui_text_id id;
    std::string_view key;     // a stable name for translators and logs
    std::string_view arabic;  // reading order, UTF-8; line feeds separate paragraphs
};

/// The Arabic text of a label, for `ArabicText::Text`.
std::string_view arabic_ui_text(ui_text_id id);

/// The whole catalogue, in the order of `ui_text_id`.
std::span<const ui_text_entry> ui_text_catalogue();

}  // namespace grumkin
