#pragma once

#include <string>
#include <string_view>

namespace grumkin {

/// The identifiers the advertising network issued for this game. The build's defaults until a
/// flag (`--ads-app-id`, `--ads-interstitial-unit`, `--ads-rewarded-unit`) overrides them.
struct ads_settings {
    std::string app_id;
    std::string interstitial_unit;
    std::string rewarded_unit;
};

/// The process's advertising identifiers.
ads_settings& ads_config();

/// Whether `id` can be an identifier: 1 to 128 printable ASCII characters, no blank.
bool valid_ad_identifier(std::string_view id);

}  // namespace grumkin
