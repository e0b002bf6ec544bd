#pragma once

#include <string>
#include <vector>

#include "ads/ads_settings.h"
#include "ads/arabic_script.h"
#include "platform/headless/scripted_ads.h"
#include "tests/results/results_fixture.h"

namespace grumkin::testing {

/// The game scene's result part with the scripted ads provider in place of the SDK.
class ads_fixture : public results_fixture {
protected:
    scripted_ads sdk;

    void SetUp() override {
        results_fixture::SetUp();
        arabic_script::ads_show_intra = arabic_script::ads_is_destroyed_end_game = false;
    }

    const ads_settings& ids() { return ads_config(); }
    std::string line(const char* handler) { return std::string(handler) + " event received"; }

    /// Ends the scene's game; on the frame after the panel opens, the ads component starts.
    void finish_game(const std::string& loser = "b") {
        end_game(loser);
        platform.step(2);
    }
    /// The show calls the component has made.
    std::vector<std::string> shows() {
        std::vector<std::string> out;
        for (const auto& c : sdk.calls())
            if (c.rfind("show ", 0) == 0) out.push_back(c);
        return out;
    }
};

}  // namespace grumkin::testing
