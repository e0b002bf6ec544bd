#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shaper.h"

namespace grumkin {

/// The Arabic shaper on FriBidi: its joining and shaping for the presentation forms and the
/// lam-alef ligatures, its bidirectional algorithm for the visual order of each line.
/// Keeps scratch buffers between calls, so one instance serves one thread.
class fribidi_shaper final : public arabic_shaper {
public:
    std::string shape(std::string_view text, shape_options options) override;

private:
    void shape_line(std::string_view line, shape_options options, std::string& out);

    std::vector<std::uint32_t> chars_;
    std::vector<std::uint32_t> types_;
    std::vector<std::uint32_t> brackets_;
    std::vector<std::uint8_t> props_;
    std::vector<signed char> levels_;
};

}  // namespace grumkin
