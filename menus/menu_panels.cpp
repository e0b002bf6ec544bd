#include "menus/menu_panels.h"

#include "menus/store_page.h"
#include "platform/engine.h"

namespace grumkin {

void menu_panels::enable_howtoplay() { show(panelhowtoplay, true); }
void menu_panels::disable_howtoplay() { show(panelhowtoplay, false); }
void menu_panels::open_buy_page() { open_store_page(); }
void menu_panels::enable_panelchknet() { show(panelchknet, true); }

std::string menu_panels::GetHtmlFromUri(const std::string& resource) { return online_probe::fetch_text(resource); }

void menu_panels::start_probe() {
    if (!probe_) probe_ = std::make_unique<online_probe::pending_fetch>(probe_config().url);
}

std::optional<std::string> menu_panels::take_probe_text() {
    if (!probe_) return std::nullopt;
    auto text = probe_->answer();
    if (!text) {
        engine::get().keep_awake();
        return std::nullopt;
    }
    probe_.reset();
    return text;
}

}  // namespace grumkin
