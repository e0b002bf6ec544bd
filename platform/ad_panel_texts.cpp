/*
 * Builds the countdown text and puts panel texts on labels, through the game's writer when one is
 * set.
 */
#include "platform/ad_panel_texts.h"

#include "platform/ui/label.h"

namespace grumkin {

std::string ad_panel_texts::countdown(int seconds) const {
    static constexpr std::string_view mark = "{seconds}";
    std::string out = reward_in;
    // Only the first mark is replaced; a text without one comes back unchanged.
    if (const auto at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), std::to_string(seconds));
    return out;
}

void ad_panel_texts::put(label& l, const std::string& text) const {
    if (write)
        write(l, text);
    else
        l.set_text(text);
}

}  // namespace grumkin
