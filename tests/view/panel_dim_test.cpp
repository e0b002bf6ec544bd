#include <string>
#include <vector>

#include "platform/announce.h"
#include "platform/memory_kv_store.h"
#include "platform/picking.h"
#include "platform/ui/image.h"
#include "platform/tap_point.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "scenes/shared_panels.h"
#include "scenes/refusal_hint.h"
#include "tests/menus/menu_fixture.h"
#include "text/arabic_text.h"
#include "view/input_router.h"
#include "view/table_announcer.h"

namespace grumkin {
namespace {

namespace names = game_scene_names;

/// Both scenes as the window runs them: presses through the window's input path (`pick`), then a
/// frame, then what the table says and where the keyboard focus rests.
class panel_dim : public testing::menu_fixture {
protected:
    input_router router;
    table_announcer announcer;
    recording_announcements said;
    vec2 screen{1280, 720};

    void SetUp() override {
        menu_fixture::SetUp();
        set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    void frame() {
        step();
        announcer.observe(&platform.current());
        router.focus().update(&platform.current(), screen);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void click(vec2 p) {
        router.handle({input_kind::press, p, -1, nav_key::none}, screen);
        router.handle({input_kind::release, p, -1, nav_key::none}, screen);
        frame();
    }
    void key(nav_key k) {
        router.handle({input_kind::key, {}, -1, k}, screen);
        frame();
    }
    /// Where a press reaches `name` now.
    vec2 point_of(const std::string& name) {
        const game_object* o = platform.current().find(name);
        const auto p = o ? tap_point(platform.current(), *o, screen) : std::nullopt;
        EXPECT_TRUE(p) << name << " cannot be tapped";
        return p.value_or(vec2{});
    }
    bool reachable(const std::string& name) {
        const game_object* o = platform.current().find(name);
        return o && tap_point(platform.current(), *o, screen).has_value();
    }
    std::string offline_text() {
        return platform.current().find(offline_text_name)->get_component<ArabicText>()->Text;
    }
    std::vector<std::string> sentences() const {
        std::vector<std::string> out;
        for (const auto& e : said.said()) out.push_back(e.sentence);
        return out;
    }
    void off_line_panel_in_a_game();
    static bool has(const std::vector<std::string>& all, std::string_view s) {
        for (const auto& x : all)
            if (x == s) return true;
        return false;
    }
};

TEST_F(panel_dim, the_off_line_panel_in_a_game_takes_every_touch_on_its_dim_and_its_ok_and_the_pause_still_work) {
    for (const vec2 size : {vec2{1280, 720}, vec2{800, 480}, vec2{844, 390}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)));
        menu_fixture::SetUp();
        screen = size;
        set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
        router = input_router{};
        announcer = table_announcer{};
        off_line_panel_in_a_game();
    }
}

void panel_dim::off_line_panel_in_a_game() {
    // Deal order 2, thirteenth card to "c" (see dealt_game): 4d in row a's slot 1, 6 in row b's.
    start_game_with(2, 3);
    frames(200);
    struct target {
        const char* what;
        std::string name;
        vec2 point;
    };
    // Where a finger reaches each before the panel comes up.
    std::vector<target> under = {
        {"a card of the user's row", card_state::card_name[13], {}},
        {"a card of the row drawn from", card_state::card_name[5], {}},
        {"the pass control", names::pass_control, {}},
    };
    for (auto& t : under) t.point = point_of(t.name);

    key(nav_key::left);  // the ring shows, so the panel's control is said as it takes the focus
    offline();
    said.clear();
    platform.tap(names::pass_control);
    frame();
    ASSERT_TRUE(shown(names::offline_panel));
    // Said when it shows, before the control that takes the focus.
    const std::vector<std::string> shown_words = {std::string(arabic_ui_text(ui_text_id::offline_message)),
                                                  std::string(arabic_ui_text(ui_text_id::offline_dismiss))};
    EXPECT_EQ(sentences(), shown_words);
    EXPECT_EQ(router.focus().focused(), names::offline_dismiss);
    EXPECT_EQ(platform.eng().time_scale(), 3.0f) << "the panel itself stops nothing";
    // The computer seats play on under the panel, and give the turn back.
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }));
    frame();
    ASSERT_TRUE(shown(names::offline_panel));

    const auto owners = card_state::card_owner;
    const int passes = card_state::pass_clicked;
    platform.log().clear();
    forget_sounds();
    for (const auto& t : under) {
        SCOPED_TRACE(t.what);
        EXPECT_FALSE(reachable(t.name));
        click(t.point);
        frames(3);
        EXPECT_EQ(router.last_target(), names::offline_panel) << "the dim took the press";
        EXPECT_EQ(card_state::card_owner, owners);
        EXPECT_FALSE(card_state::pairing_a_moved);
        EXPECT_EQ(card_state::pass_clicked, passes);
        EXPECT_FALSE(shown(names::hint_box)) << "no refusal either";
        EXPECT_FALSE(heard(results_names::wrongclick_clip));
        EXPECT_TRUE(platform.log().lines().empty());
    }

    // Its OK, still off line: the panel stays and says why, on the panel and aloud.
    said.clear();
    click(point_of(names::offline_dismiss));
    frame();
    EXPECT_TRUE(shown(names::offline_panel));
    EXPECT_EQ(offline_text(), arabic_ui_text(ui_text_id::offline_still));
    EXPECT_TRUE(has(sentences(), arabic_ui_text(ui_text_id::offline_still)));

    // The pause control stays above the dim, for a finger and for the keys: the pause panel comes
    // up over the table, the off-line panel steps aside until play goes on, and the menu's controls work.
    ASSERT_TRUE(reachable(names::pause_control));
    bool by_keys = false;
    for (const auto& i : router.focus().items()) by_keys = by_keys || i.name == names::pause_control;
    EXPECT_TRUE(by_keys);
    for (const auto& i : router.focus().items()) EXPECT_NE(i.name, names::pass_control) << "under the dim";
    click(point_of(names::pause_control));
    EXPECT_TRUE(shown(names::pause_panel));
    EXPECT_FALSE(shown(names::offline_panel));
    EXPECT_EQ(platform.eng().time_scale(), 0.0f);
    click(point_of(names::continue_game));
    EXPECT_FALSE(shown(names::pause_panel));
    EXPECT_TRUE(shown(names::offline_panel)) << "still off line";
    EXPECT_EQ(platform.eng().time_scale(), 3.0f);

    // On line again: OK closes the panel, and the table takes touches again.
    online();
    click(point_of(names::offline_dismiss));
    frame();
    EXPECT_FALSE(shown(names::offline_panel));
    click(point_of(card_state::card_name[13]));
    EXPECT_EQ(card_state::card_owner[13], "pair_a");
}

TEST_F(panel_dim, a_panel_shown_again_says_its_first_message_and_a_pass_probe_behind_a_pause_waits_for_play) {
    start_game_with(2, 3);
    frames(200);
    offline();
    platform.tap(names::pass_control);
    frame();
    click(point_of(names::offline_dismiss));
    frame();
    ASSERT_EQ(offline_text(), arabic_ui_text(ui_text_id::offline_still));
    online();
    click(point_of(names::offline_dismiss));
    frame();
    ASSERT_FALSE(shown(names::offline_panel));
    ASSERT_TRUE(step_until([] { return !card_state::stop_playing; }));

    // The next failed probe comes in while the game is paused: the panel waits behind the pause.
    offline();
    platform.tap(names::pass_control);
    platform.tap(names::pause_control);
    frames(2);
    EXPECT_TRUE(shown(names::pause_panel));
    EXPECT_FALSE(shown(names::offline_panel));
    click(point_of(names::continue_game));
    EXPECT_TRUE(shown(names::offline_panel));
    EXPECT_EQ(offline_text(), arabic_ui_text(ui_text_id::offline_message));
}

TEST_F(panel_dim, a_menu_panel_takes_the_touches_on_its_dim_and_its_own_control_closes_it) {
    load_menu();
    frames(2);
    std::vector<std::pair<const char*, vec2>> column;
    for (const char* name : {menu_scene_names::start, menu_scene_names::options, menu_scene_names::how_to_play,
                             menu_scene_names::high_score, menu_scene_names::about, menu_scene_names::store,
                             menu_scene_names::quit})
        column.emplace_back(name, point_of(name));
    click(point_of(menu_scene_names::options));
    ASSERT_TRUE(shown(menu_scene_names::options_panel));
    const rect panel = platform.current().find(menu_scene_names::options_panel)->get_component<rect_transform>()->screen_rect();
    int on_the_dim = 0;
    for (const auto& [name, p] : column) {
        if (panel.contains(p)) continue;  // the panel's own controls lie there
        SCOPED_TRACE(name);
        ++on_the_dim;
        click(p);
        frames(2);
        EXPECT_EQ(router.last_target(), menu_scene_names::options_panel);
        EXPECT_EQ(scene_name(), menu_scene_names::scene);
        EXPECT_TRUE(urls.opened().empty());
        EXPECT_FALSE(platform.eng().quit_requested());
        EXPECT_TRUE(shown(menu_scene_names::options_panel)) << "no other panel opened over it";
    }
    EXPECT_GE(on_the_dim, 1) << "the menu's column reaches beyond the panel";
    click(point_of(close_options_name));
    EXPECT_FALSE(shown(menu_scene_names::options_panel));
    click(column.front().second);
    frames(2);
    EXPECT_EQ(scene_name(), names::scene);
}

// The record notices say something and ask nothing: the menu beside them stays bright and takes its
// touches; a panel that takes the player's answer still dims and takes them.
TEST_F(panel_dim, a_record_notice_dims_nothing_and_a_touch_beside_it_reaches_the_menu) {
    struct {
        store_keeping keeping;
        const char* notice;
    } cases[] = {{store_keeping::not_kept, menu_scene_names::record_not_kept},
                 {store_keeping::read_only, menu_scene_names::record_read_only}};
    for (const vec2 size : {vec2{1280, 720}, vec2{844, 390}})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.notice) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                         std::to_string(static_cast<int>(size.y)));
            screen = size;
            set_screen_size(static_cast<int>(screen.x), static_cast<int>(screen.y));
            router = input_router{};
            prefs_scope scope(std::make_unique<memory_kv_store>(c.keeping));
            load_menu();
            frames(2);
            ASSERT_TRUE(shown(c.notice));
            EXPECT_EQ(dimming_panel(platform.current()), nullptr) << "no panel takes the touches on a dim";
            for (const auto& o : platform.current().objects()) {
                const auto* img = o->active_in_hierarchy() ? o->get_component<image>() : nullptr;
                EXPECT_FALSE(img && img->dim_behind().a > 0) << o->name() << " dims the screen";
            }
            // The control of the column nearest the notice, in the corner below it.
            const std::size_t opened = urls.opened().size();
            click(point_of(menu_scene_names::store));
            EXPECT_EQ(router.last_target(), menu_scene_names::store);
            EXPECT_EQ(urls.opened().size(), opened + 1) << "the touch reached the store control";

            click(point_of(menu_scene_names::options));
            ASSERT_TRUE(shown(menu_scene_names::options_panel));
            EXPECT_EQ(dimming_panel(platform.current()), platform.current().find(menu_scene_names::options_panel))
                << "a panel that takes an answer still dims";
            click(point_of(close_options_name));
            EXPECT_FALSE(shown(menu_scene_names::options_panel));
            EXPECT_TRUE(shown(c.notice)) << "the notice stays beside the menu";
        }
}

}  // namespace
}  // namespace grumkin
