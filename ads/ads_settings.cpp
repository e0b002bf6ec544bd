/*
 * Keeps one set of advertising identifiers for the process, filled from build macros on first use
 * and changeable through the returned reference, and tests whether a text can be one.
 */
#include "ads/ads_settings.h"

#ifndef GRUMKIN_ADS_APP_ID
#define GRUMKIN_ADS_APP_ID "grumkin-house-app"
#endif
#ifndef GRUMKIN_ADS_INTERSTITIAL_UNIT
#define GRUMKIN_ADS_INTERSTITIAL_UNIT "grumkin-house-interstitial"
#endif
#ifndef GRUMKIN_ADS_REWARDED_UNIT
#define GRUMKIN_ADS_REWARDED_UNIT "grumkin-house-rewarded"
#endif

namespace grumkin {

ads_settings& ads_config() {
    static ads_settings settings{GRUMKIN_ADS_APP_ID, GRUMKIN_ADS_INTERSTITIAL_UNIT, GRUMKIN_ADS_REWARDED_UNIT};
    return settings;
}

bool valid_ad_identifier(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    // Non-ASCII bytes fail whether char is signed or not.
    for (const char c : id)
        if (c <= ' ' || c > '~') return false;
    return true;
}

}  // namespace grumkin
