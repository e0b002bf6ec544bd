#include "ads/ad_panel_captions.h"

#include <string>

#include "platform/game_object.h"
#include "platform/ui/label.h"
#include "text/arabic_text.h"
#include "text/ui_texts.h"

namespace grumkin {

ad_panel_texts arabic_ad_panel_texts() {
    ad_panel_texts t;
    t.tag = std::string(arabic_ui_text(ui_text_id::interstitial_ad));
    t.interstitial_body = std::string(arabic_ui_text(ui_text_id::ad_thanks));
    t.video_body = std::string(arabic_ui_text(ui_text_id::rewarded_ad));
    t.reward_in = std::string(arabic_ui_text(ui_text_id::ad_reward_in));
    t.reward_earned = std::string(arabic_ui_text(ui_text_id::ad_reward_earned));
    t.close = std::string(arabic_ui_text(ui_text_id::close));
    t.write = [](label& l, const std::string& text) {
        game_object& o = l.object();
        ArabicText* a = o.get_component<ArabicText>();
        if (!a) a = &o.add_component<ArabicText>();
        if (a->Text == text) return;
        a->Text = text;
        // A panel built during a frame starts its components only in the next one, after this
        // frame is drawn: shaped now, its first picture is not blank. Its update shapes it again
        // only when something moves the line breaks.
        a->start();
        a->FixTextForUI();
    };
    return t;
}

}  // namespace grumkin
