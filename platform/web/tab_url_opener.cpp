/*
 * Connects the opener interface to the browser's tab call, passing its answer back.
 */
#include "platform/web/tab_url_opener.h"

#include "platform/web/browser.h"

namespace grumkin {

bool tab_url_opener::open(const std::string& url) { return open_in_new_tab(url); }

}  // namespace grumkin
