/*
 * Shows and hides the how-to-play and off-line panels, and runs at most one network probe at a
 * time without blocking the frame loop. A derived menu starts the probe, asks for its text on
 * later frames and judges that text itself. Captions replaced while a probe runs wait in a list
 * until they are put back.
 */
#include "menus/menu_panels.h"

#include "menus/store_page.h"
#include "platform/announce.h"
#include "platform/engine.h"
#include "text/arabic_text.h"

namespace grumkin {

void menu_panels::enable_howtoplay() { show(panelhowtoplay, true); }
void menu_panels::disable_howtoplay() { show(panelhowtoplay, false); }
void menu_panels::open_buy_page() { open_store_page(); }
void menu_panels::enable_panelchknet() {
    // A panel already up keeps its current text, which may be the still-off-line message, and is
    // not announced again.
    if (!panelchknet || panelchknet->active_self()) return;
    set_offline_text(ui_text_id::offline_message);
    show(panelchknet, true);
    // Said before its first control, which the keyboard focus names after the frame.
    announce(arabic_ui_text(ui_text_id::offline_message));
}

void menu_panels::say_still_offline() {
    set_offline_text(ui_text_id::offline_still);
    announce(arabic_ui_text(ui_text_id::offline_still));
}

void menu_panels::set_offline_text(ui_text_id id) {
    if (!panelchknet) return;
    for (game_object* child : panelchknet->children())
        if (child->name() == offline_text_name)
            if (auto* text = child->get_component<ArabicText>()) text->Text = std::string(arabic_ui_text(id));
}

std::string menu_panels::GetHtmlFromUri(const std::string& resource) { return online_probe::fetch_text(resource); }

void menu_panels::start_probe() {
    if (probe_) return;
    probe_ = std::make_unique<online_probe::pending_fetch>(probe_config().url);
    probe_started_ = engine::get().real_time();
}

double menu_panels::probe_waited() const { return probe_ ? engine::get().real_time() - probe_started_ : 0.0; }

void menu_panels::show_checking(game_object* control, bool checking) {
    auto* text = control ? control->get_component<ArabicText>() : nullptr;
    if (!text) return;
    auto at = checking_.begin();
    while (at != checking_.end() && at->first != control) ++at;
    // Callers may pass the same state every frame; only a change goes further. Otherwise a second
    // call with true would save the checking line as the control's own caption.
    if (checking == (at != checking_.end())) return;
    if (checking) {
        checking_.emplace_back(control, text->Text);
        text->Text = std::string(arabic_ui_text(ui_text_id::checking_connection));
        announce(text->Text);
    } else {
        text->Text = at->second;
        checking_.erase(at);
    }
}

std::optional<std::string> menu_panels::take_probe_text() {
    if (!probe_) return std::nullopt;
    auto text = probe_->answer();
    // An empty string is an answer too, that of a failed fetch; only nullopt means the probe is
    // still on its way.
    if (!text) {
        engine::get().wait_for_outside();
        return std::nullopt;
    }
    probe_.reset();
    return text;
}

}  // namespace grumkin
