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
    seat_no_cards,
    result_you_lost,
    result_safe_right,
    result_safe_across,
    result_safe_left,
    // Spoken and screen-reader sentences; {name} stands for a value filled in when said.
    reduced_motion,
    announce_dealt,
    announce_your_turn_draw,
    announce_your_turn,
    announce_you_drew,
    announce_seat_took_yours,
    announce_seat_drew,
    announce_you_paired,
    announce_seat_paired,
    announce_selected,
    announce_put_back,
    announce_you_lost,
    announce_seat_lost,
    seat_right,
    seat_across,
    seat_left,
    suit_clubs,
    suit_diamonds,
    suit_hearts,
    suit_spades,
    value_jack,
    value_queen,
    card_grumkin,
    focus_selected,
    focus_draw_card,
    toggle_on,
    toggle_off,
    four_colour_suits,
    high_contrast_faces,
    // The table's warnings, so no move costs the player without a word first.
    announce_your_turn_pair_first,
    draw_row_pair_first,
    hint_draw_spent,
    hint_still_dealing,
    offline_still,
    exit_clears_run,
    announce_continued,
    // The pace of the computer seats, and the hint of what the player can do now.
    quick_turns,
    hint_control,
    hint_show_partner,
    hint_show_put_back,
    hint_show_pair,
    hint_show_draw,
    hint_show_spend_draw,
    hint_show_pass,
    hint_game_over,
    about_text_no_ads,
    checking_connection,
    // The browser page around the game: its cover, the portrait hint, the closed page, the canvas's label.
    page_loading,
    page_starting,
    page_opening_scores,
    page_drawing,
    page_could_not_start,
    page_turn_phone,
    page_closed,
    page_reload,
    page_canvas_label,
    // The high-score panel's second page.
    statistics,
    stats_played,
    stats_lost,
    stats_safe_share,
    stats_streaks,
    stats_losses_you_right,
    stats_losses_across_left,
    stats_chart_caption,
    stats_chart_empty,
    stats_longest_bar,
    stats_not_kept,
    // The house ads' panels (with `interstitial_ad` as their tag and `rewarded_ad` as the video's text).
    ad_thanks,
    ad_reward_in,
    ad_reward_earned,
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
