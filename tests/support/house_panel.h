#pragma once

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/house_ads/house_creative.h"

namespace grumkin::testing {

/// The house ad panel on screen: the engine's modal root; null when none is up.
inline house_creative* shown_panel(headless_platform& platform) {
    game_object* root = platform.eng().modal_root();
    return root ? root->get_component<house_creative>() : nullptr;
}

/// Taps the close control of the panel on screen and lets a frame pass.
inline void close_shown_panel(headless_platform& platform) {
    ASSERT_NE(shown_panel(platform), nullptr);
    platform.tap(shown_panel(platform)->close_control->name());
    platform.step();
}

}  // namespace grumkin::testing
