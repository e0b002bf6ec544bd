#pragma once

#include <string>
#include <utility>

#include "platform/component.h"

namespace grumkin {

/// What the keys' focus says for a control whose caption is a sign rather than words (the ads'
/// close control shows "X").
class spoken_name final : public component {
public:
    explicit spoken_name(std::string words) : words_(std::move(words)) {}
    const std::string& words() const { return words_; }

private:
    std::string words_;
};

}  // namespace grumkin
