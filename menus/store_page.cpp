/*
 * Keeps the store address in one function-local string handed out by reference, so an override
 * written through it reaches every later opening.
 */
#include "menus/store_page.h"

#include "platform/engine.h"
#include "platform/url_opener.h"

#ifndef GRUMKIN_STORE_PAGE_URL
#error "the build sets GRUMKIN_STORE_PAGE_URL"
#endif

namespace grumkin {

std::string& store_page_url() {
    static std::string url = GRUMKIN_STORE_PAGE_URL;
    return url;
}

void open_store_page() {
    open_web_address(store_page_url());
    engine::get().log("is this working?");
}

}  // namespace grumkin
