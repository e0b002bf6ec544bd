#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grumkin {

/// The browser page's template with each `{{ui:KEY}}` replaced by the catalogue's Arabic text of
/// KEY, escaped for HTML (text or a quoted attribute). Nothing when a placeholder names no entry
/// or is not closed; `error` then says which.
std::optional<std::string> fill_page_texts(std::string_view page, std::string& error);

}  // namespace grumkin
