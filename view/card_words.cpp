/*
 * Turns card numbers, values and seat codes into words from the Arabic text catalogue. card_words
 * joins value_words to a suit's name, and sentence puts such words into a catalogue sentence's
 * marks.
 */
#include "view/card_words.h"

#include "table/card_state.h"

namespace grumkin {

std::string value_words(int value) {
    if (value == 11) return std::string(arabic_ui_text(ui_text_id::value_jack));
    if (value == 12) return std::string(arabic_ui_text(ui_text_id::value_queen));
    return std::to_string(value);
}

std::string card_words(int card_number) {
    if (card_number == card_state::grumkin_card) return std::string(arabic_ui_text(ui_text_id::card_grumkin));
    // Stops a number outside the deck, with an empty string, before it can index the value table.
    if (card_number < 1 || card_number > card_state::card_count) return {};
    // Cards 1 to 48 run by value, each in the suits clubs, diamonds, hearts, spades.
    static constexpr ui_text_id suits[4] = {ui_text_id::suit_clubs, ui_text_id::suit_diamonds, ui_text_id::suit_hearts,
                                            ui_text_id::suit_spades};
    // Numbers count from 1 and the tables from 0: card 27 takes suit 26 % 4 = 2, hearts.
    return value_words(card_state::card_value[card_number - 1]) + " " +
           std::string(arabic_ui_text(suits[(card_number - 1) % 4]));
}

std::string seat_words(std::string_view seat) {
    if (seat == "b") return std::string(arabic_ui_text(ui_text_id::seat_right));
    if (seat == "c") return std::string(arabic_ui_text(ui_text_id::seat_across));
    if (seat == "d") return std::string(arabic_ui_text(ui_text_id::seat_left));
    return {};
}

std::string sentence(ui_text_id id, std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out(arabic_ui_text(id));
    for (const auto& [name, value] : values) {
        const std::string mark = "{" + std::string(name) + "}";
        // Fills the first place only; a mark the text lacks is skipped. Later pairs also search
        // the values already put in.
        const auto at = out.find(mark);
        if (at != std::string::npos) out.replace(at, mark.size(), value);
    }
    return out;
}

}  // namespace grumkin
