#pragma once

#include "platform/url_opener.h"

namespace grumkin {

/// The browser's opener: the address opens in a new tab, and the game's page stays as it is.
class tab_url_opener final : public url_opener {
public:
    bool open(const std::string& url) override;
};

}  // namespace grumkin
