#include <gtest/gtest.h>

#include "platform/curl/curl_http_client.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

namespace names = menu_scene_names;

/// The menus on a machine where libcurl cannot be opened: the fixture's real client, on a soname that is missing.
class menu_without_libcurl : public testing::menu_fixture {
protected:
    curl_http_client missing{"libcurl-missing-for-the-test.so.4"};
    void SetUp() override {
        menu_fixture::SetUp();
        set_http_client(&missing);
    }
    void TearDown() override {
        set_http_client(nullptr);
        menu_fixture::TearDown();
    }
};

TEST_F(menu_without_libcurl, the_probe_finds_the_game_off_line_and_one_line_names_the_library) {
    load_menu();
    EXPECT_FALSE(menu().is_connected_to_internet);
    EXPECT_TRUE(shown(names::offline_panel)) << "no text: the off-line panel at once";
    press(names::offline_retry);  // the menu again, and its probe
    step();
    EXPECT_TRUE(shown(names::offline_panel));
    press(names::offline_dismiss);
    press(names::start);
    EXPECT_EQ(scene_name(), names::scene) << "no game starts off line";
    EXPECT_TRUE(shown(names::offline_panel));
    EXPECT_EQ(server.requests(), 0u);
    std::size_t lines = 0;
    for (const auto& l : platform.log().lines())
        if (l.rfind("http: cannot load libcurl-missing-for-the-test.so.4: ", 0) == 0) ++lines;
    EXPECT_EQ(lines, 1u) << "once, however many probes fail";
}

}  // namespace
}  // namespace grumkin
