#pragma once

#include <string>

#include "platform/component.h"
#include "text/ui_texts.h"

namespace grumkin {

namespace results_names {
/// The result panel's line in the player's words, beside the loser line.
inline constexpr const char* words_line = "txtresult_words";
}  // namespace results_names

/// Beside the result panel's loser line: says whether the user lost or is safe and names the loser
/// by where it sits (on the user's right, across, on the left). Kept up to date while shown.
class result_words final : public component {
public:
    void update() override;

    /// The catalogue text for a loser's owner code; false for a code that is no seat.
    static bool text_for(const std::string& loser, ui_text_id& id);
};

}  // namespace grumkin
