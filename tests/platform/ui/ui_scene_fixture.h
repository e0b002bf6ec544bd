#pragma once

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/ui/screen.h"

namespace grumkin {

/// An empty scene on an 800x600 screen, for the controls a test builds in it.
struct ui_scene_fixture : ::testing::Test {
    headless_platform platform;
    scene* s = nullptr;

    void SetUp() override {
        set_screen_size(800, 600);
        platform.eng().register_scene("ui", [](scene&) {});
        platform.eng().load_scene("ui");
        platform.step();
        s = &platform.current();
    }
};

}  // namespace grumkin
