#include "results/result_words.h"

#include "platform/game_object.h"
#include "results/audioscript.h"
#include "text/arabic_text.h"

namespace grumkin {

bool result_words::text_for(const std::string& loser, ui_text_id& id) {
    // Play goes a, d, c, b: the user draws from "b", on the right; "d" draws from the user.
    if (loser == "a") id = ui_text_id::result_you_lost;
    else if (loser == "b") id = ui_text_id::result_safe_right;
    else if (loser == "c") id = ui_text_id::result_safe_across;
    else if (loser == "d") id = ui_text_id::result_safe_left;
    else return false;
    return true;
}

void result_words::update() {
    auto* text = object().get_component<ArabicText>();
    if (!text) return;
    ui_text_id id{};
    const std::string wanted = text_for(audioscript::loser_is, id) ? std::string(arabic_ui_text(id)) : std::string();
    if (text->Text != wanted) text->Text = wanted;
}

}  // namespace grumkin
