#pragma once

#include <string>
#include <string_view>

namespace grumkin {

/// Hands a web address to the system, which opens it in the store application or the browser.
class url_opener {
public:
    url_opener() = default;
    url_opener(const url_opener&) = delete;
    url_opener& operator=(const url_opener&) = delete;
    virtual ~url_opener() = default;

    /// Opens `url`, already checked by `open_web_address` (see `is_http_url`); false (after a log line) when the system
    /// could not be asked.
    virtual bool open(const std::string& url) = 0;
};

/// Makes `opener` (not owned) the process's opener; nullptr brings back the one that opens nothing and logs
/// each address, which serves until one is set.
void set_web_opener(url_opener* opener);

/// Opens `url` with the process's opener when it is a web address (`is_http_url`); otherwise logs the refusal and
/// opens nothing. True when the opener took it.
bool open_web_address(std::string_view url);

}  // namespace grumkin
