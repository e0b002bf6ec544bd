#pragma once

#include <string>

namespace grumkin {

/// The web address of the game's page in the application store: the build's default until the
/// `--store-url` flag overrides it for one run.
std::string& store_page_url();

/// Hands the store page's address to the system, then logs "is this working?", as both menus do.
void open_store_page();

}  // namespace grumkin
