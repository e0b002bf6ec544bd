#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace grumkin {

/// The headless opener: records every address it is handed, in order. The process's opener while it lives.
class recording_url_opener final : public url_opener {
public:
    recording_url_opener() { set_web_opener(this); }
    ~recording_url_opener() override { set_web_opener(nullptr); }

    bool open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace grumkin
