#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "text/ui_texts.h"

namespace grumkin {

// The words that speak of cards and seats, from the text catalogue.

/// Card n (1 to 49) by value and suit, e.g. "7 كبة"; the grumkin by its own name.
std::string card_words(int card_number);
/// A value 1 to 12 as it is said: the number, or the jack's or the queen's name.
std::string value_words(int value);
/// A computer seat by its place at the table as the user sees it: "b" on the right, "c" across,
/// "d" on the left. Empty for any other code.
std::string seat_words(std::string_view seat);

/// The catalogue's sentence `id` with each "{name}" replaced, in the order given.
std::string sentence(ui_text_id id, std::initializer_list<std::pair<std::string_view, std::string>> values = {});

}  // namespace grumkin
