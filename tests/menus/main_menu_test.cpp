/*
 * Drives the main menu through its controls and checks panels, probe, record line, store page, ads
 * text and quitting. Loading the menu sends a probe for the network, and the fixture runs the
 * extra frame that takes its answer, so a test can read the result straight after a load or a
 * press. Whatever a test changes about the probe, the store or the ads provider must therefore be
 * in place before the load. Log lines, opened addresses and server requests are recorded and
 * compared.
 */
#include <gtest/gtest.h>

#include "menus/store_page.h"
#include "platform/ads.h"
#include "platform/house_ads/house_ads.h"
#include "platform/ui/label.h"
#include "text/arabic_text.h"
#include "tests/menus/menu_fixture.h"

namespace grumkin {
namespace {

using testing::menu_fixture;
namespace names = menu_scene_names;
using strings = std::vector<std::string>;

class main_menu : public menu_fixture {};

TEST_F(main_menu, the_game_opens_on_the_menu_with_every_panel_hidden_and_the_theme_playing) {
    load_menu();
    EXPECT_EQ(scene_name(), names::scene);
    for (const char* panel : {names::options_panel, names::how_to_play_panel, names::high_score_panel, names::info_panel,
                              names::offline_panel})
        EXPECT_FALSE(shown(panel)) << panel;
    EXPECT_TRUE(shown(names::main_panel));
    // Asserted, not just expected, because the next line reads element 0.
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].clip, names::theme_clip);
    EXPECT_TRUE(platform.current().find(names::theme)->get_component<audio_source>()->loop());
}

TEST_F(main_menu, start_loads_the_game_at_once_after_a_passed_probe_without_probing_again) {
    load_menu();
    EXPECT_TRUE(menu().is_connected_to_internet);
    EXPECT_FALSE(shown(names::offline_panel));
    // The load itself sent this one request. The same count after the press shows that start
    // reuses the answer it has.
    EXPECT_EQ(server.requests(), 1u);
    press(names::start);
    EXPECT_EQ(scene_name(), game_scene_names::scene);
    EXPECT_EQ(server.requests(), 1u);
}

// With no text at all the panel appears on its own. Dismissing it does not settle the matter,
// because start is refused again and brings it back.
TEST_F(main_menu, off_line_at_start_shows_the_panel_at_once_and_start_shows_it_again_after_dismissal) {
    offline();
    load_menu();
    EXPECT_FALSE(menu().is_connected_to_internet);
    EXPECT_TRUE(shown(names::offline_panel)) << "nothing listening: no text, the panel at once";
    press(names::offline_dismiss);
    EXPECT_FALSE(shown(names::offline_panel));
    press(names::start);
    EXPECT_EQ(scene_name(), names::scene);
    EXPECT_TRUE(shown(names::offline_panel));
    EXPECT_EQ(platform.log().lines(), strings{"intra true "}) << "off line is no error: nothing else is logged";
}

// Here the probe does get a text, only without the marker. That counts as not connected, but the
// menu stays quiet about it until the user tries to start.
TEST_F(main_menu, a_page_without_the_marker_shows_nothing_until_start_is_pressed) {
    wrong_page();
    load_menu();
    EXPECT_FALSE(shown(names::offline_panel));
    press(names::start);
    EXPECT_EQ(scene_name(), names::scene);
    EXPECT_TRUE(shown(names::offline_panel));
}

TEST_F(main_menu, retry_reloads_the_menu_which_probes_again) {
    offline();
    load_menu();
    // The network comes back before the retry, so the probe sent by the reloaded menu is the one
    // that finds it.
    online();
    press(menu_scene_names::offline_retry);  // main_menu: the load happens at the end of this frame
    // The new menu sends its probe and takes the answer here; menu() then finds the new object,
    // not the one that was replaced.
    step();
    EXPECT_TRUE(menu().is_connected_to_internet);
    EXPECT_FALSE(shown(names::offline_panel));
    press(names::start);
    EXPECT_EQ(scene_name(), game_scene_names::scene);
}

TEST_F(main_menu, the_high_score_line_reads_the_store_and_shows_0_on_a_fresh_one) {
    struct hs_case {
        std::optional<int> stored;
        const char* line;
    };
    // The order matters: the fresh store has to come first, because the 7 stays stored for
    // whatever follows.
    const hs_case cases[] = {
        {std::nullopt, "Your High Score is : 0 game without lose"},
        {7, "Your High Score is : 7 game without lose"},
    };
    for (const auto& c : cases) {
        if (c.stored) prefs().set("highscore", *c.stored);
        // The menu is loaded again for each case, after the value is stored.
        load_menu();
        EXPECT_FALSE(shown(names::high_score_panel));
        press(names::high_score);
        EXPECT_TRUE(shown(names::high_score_panel));
        EXPECT_EQ(platform.current().find(names::high_score_text)->get_component<label>()->text(), c.line);
        press(names::close_high_score);
        EXPECT_FALSE(shown(names::high_score_panel));
    }
}

// All panels are opened before one is closed, so a control that hid its neighbours would fail the
// middle loop.
TEST_F(main_menu, each_panel_opens_and_closes_by_its_controls_without_hiding_another) {
    struct panel_case {
        const char* open;
        const char* panel;
        const char* close;
    };
    const panel_case cases[] = {
        {names::options, names::options_panel, names::close_options},
        {names::how_to_play, names::how_to_play_panel, names::close_how_to_play},
        {names::about, names::info_panel, names::close_info},
        {names::high_score, names::high_score_panel, names::close_high_score},
    };
    load_menu();
    for (const auto& c : cases) {
        press(c.open);
        EXPECT_TRUE(shown(c.panel)) << c.panel;
    }
    for (const auto& c : cases) EXPECT_TRUE(shown(c.panel)) << "opening one panel hides no other: " << c.panel;
    for (const auto& c : cases) {
        press(c.close);
        EXPECT_FALSE(shown(c.panel)) << c.panel;
    }
}

TEST_F(main_menu, the_back_key_quits_whatever_panel_is_open) {
    load_menu();
    press(names::options);
    press_back();
    EXPECT_TRUE(platform.eng().quit_requested());
    EXPECT_TRUE(shown(names::options_panel)) << "no panel is closed first";
}

TEST_F(main_menu, quit_quits) {
    load_menu();
    // Checked before the press, so that a request left over from the load cannot pass for the
    // control's work.
    EXPECT_FALSE(platform.eng().quit_requested());
    press(names::quit);
    EXPECT_TRUE(platform.eng().quit_requested());
}

TEST_F(main_menu, intra_true_is_logged_once_per_process_across_menu_loads) {
    load_menu();
    // The extra frames give a repeated line the chance to appear.
    platform.step(3);
    load_menu();
    platform.step(3);
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const auto& l : platform.log().lines()) lines += l == "intra true ";
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(arabic_script::ads_show_intra);
}

TEST_F(main_menu, the_store_control_hands_the_store_page_to_the_system_then_logs) {
    load_menu();
    // Loading has already logged a line, which would break the exact comparison below.
    platform.log().clear();
    press(names::store);
    EXPECT_EQ(urls.opened(), strings{store_page_url()});
    EXPECT_EQ(platform.log().lines(), strings{"is this working?"});
}

TEST_F(main_menu, a_store_page_that_is_not_http_is_not_opened_and_the_menu_goes_on) {
    // The accessor returns a reference to a value that outlives the test, so the address is kept
    // to be put back.
    const std::string saved = store_page_url();
    store_page_url() = "file:///etc/passwd";
    load_menu();
    platform.log().clear();
    press(names::store);
    // Restored right after the press and before the assertions, since a failing ASSERT leaves the
    // test at once.
    store_page_url() = saved;
    EXPECT_TRUE(urls.opened().empty());
    ASSERT_EQ(platform.log().lines().size(), 2u);
    // rfind with start 0 matches only at the beginning, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(platform.log().lines()[0].rfind("not opening a web address", 0), 0u) << platform.log().lines()[0];
    EXPECT_EQ(platform.log().lines()[1], "is this working?");
}

TEST_F(main_menu, one_line_says_when_the_record_is_not_kept_on_this_device_or_cannot_be_saved_there) {
    struct {
        store_keeping keeping;
        bool not_kept_line;
        bool read_only_line;
    } cases[] = {
        {store_keeping::kept, false, false},
        {store_keeping::not_kept, true, false},
        {store_keeping::read_only, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keeping));
        // Stands in for the fixture's store until the end of the iteration. It is built before the
        // load, so the menu sees this store's way of keeping.
        prefs_scope scope(std::make_unique<memory_kv_store>(c.keeping));
        load_menu();
        EXPECT_EQ(shown(names::record_not_kept), c.not_kept_line);
        EXPECT_EQ(shown(names::record_read_only), c.read_only_line);
        EXPECT_TRUE(shown(names::start)) << "the menu stays playable";
    }
    // Works for a hidden line too: after the last case the line for a record not kept is not
    // shown, yet its text can still be read.
    const auto text_of = [&](const char* name) {
        return platform.current().find(std::string(name) + "_text")->get_component<ArabicText>()->Text;
    };
    EXPECT_EQ(text_of(names::record_not_kept), arabic_ui_text(ui_text_id::record_not_kept));
    EXPECT_EQ(text_of(names::record_read_only), arabic_ui_text(ui_text_id::record_read_only));
}

TEST_F(main_menu, the_about_text_says_whether_this_run_shows_ads) {
    // Declared outside the loop, because the provider is handed over as a plain pointer and must
    // outlive the scenes that use it.
    house_ads house;
    struct {
        ads_sdk* provider;
        ui_text_id text;
    } cases[] = {{nullptr, ui_text_id::about_text_no_ads}, {&house, ui_text_id::about_text}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.text));
        // Set before the load, so the menu built next chooses its text by it; a null provider
        // means no ads.
        set_ads_provider(c.provider);
        load_menu();
        EXPECT_EQ(platform.current().find(names::info_text)->get_component<ArabicText>()->Text, arabic_ui_text(c.text));
    }
    platform.eng().reset();  // the scene goes before the provider
    // The pointer is cleared while house still exists, so nothing is left pointing at a local that
    // is gone.
    set_ads_provider(nullptr);
}

}  // namespace
}  // namespace grumkin
