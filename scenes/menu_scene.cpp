#include "scenes/menu_scene.h"

#include <string>

#include "menus/menu_behaviour.h"
#include "platform/ads.h"
#include "platform/ui/bar_chart.h"
#include "platform/ui/fit_height.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "scenes/shared_panels.h"
#include "scenes/ui_builder.h"

namespace grumkin {

void build_menu_scene(scene& s) {
    using namespace menu_scene_names;
    MenuBehaviour& m = s.create_object(menu).add_component<MenuBehaviour>();

    // Seven buttons in a column, under a row kept for the continue control.
    constexpr int rows = 7;
    constexpr int column = rows + 1;
    const float step = ui_look::button_size.y + ui_look::gap;
    // A narrower edge than other panels', so eight rows of full-size controls fit 480 points.
    constexpr float edge = 10;
    const float main_height = column * step - ui_look::gap + 2 * edge;
    game_object& main = ui_panel(s, main_panel, nullptr, centered({ui_look::button_size.x + 2 * edge, main_height}));
    // Above a home bar the column closes up rather than its controls getting smaller.
    auto& column_fit = main.add_component<fit_height>(main_height, ui_look::fitted_margin);
    // The menu itself lies on the bare table.
    main.get_component<image>()->set_dim_behind(colors::transparent);
    struct entry {
        const char* name;
        ui_text_id caption;
        void (MenuBehaviour::*operation)();
    };
    const entry buttons[rows] = {
        {start, ui_text_id::start, &MenuBehaviour::startGame},
        {options, ui_text_id::options, &MenuBehaviour::enable_options},
        {how_to_play, ui_text_id::how_to_play, &MenuBehaviour::enable_howtoplay},
        {high_score, ui_text_id::high_score, &MenuBehaviour::enable_highscore},
        {about, ui_text_id::about, &MenuBehaviour::enable_pp},
        {store, ui_text_id::store_page, &MenuBehaviour::open_buy_page},
        {quit, ui_text_id::quit, &MenuBehaviour::exit},
    };
    for (int i = 0; i < rows; ++i) {
        const entry& b = buttons[i];
        ui_button(s, b.name, &main, b.caption, pinned({0.5f, 0}, ui_look::button_size, {0, edge + (i + 1) * step}),
                  [&m, op = b.operation] { (m.*op)(); });
    }

    for (int i = 0; i < rows; ++i) column_fit.add_row(*s.find(buttons[i].name)->get_component<rect_transform>());
    m.start_control = s.find(start);
    // The game's name fills the continue control's row while no game is kept.
    m.title = &ui_plain_label(s, title, &main, "Grumkin", pinned({0.5f, 0}, ui_look::button_size, {0, edge}), 30);
    // The continue control, right above start; MenuBehaviour shows it only when a game is kept.
    m.continue_control = &ui_button(s, continue_kept, &main, ui_text_id::continue_game,
                                    pinned({0.5f, 0}, ui_look::button_size, {0, edge}),
                                    [&m] { m.continue_kept_game(); });
    m.continue_control->set_active(false);
    column_fit.add_row(*m.title->get_component<rect_transform>());
    column_fit.add_row(*m.continue_control->get_component<rect_transform>());

    // Beside the column, in the corner that every screen from 4:3 to 21:9 leaves free.
    const auto notice = [&s](const char* name, ui_text_id text) {
        game_object& box = ui_panel(s, name, nullptr, pinned({1, 1}, {210, 130}, {-8, -8}));
        // A notice beside the menu, not a panel over it: nothing steps back, and every control stays in reach.
        box.get_component<image>()->set_dim_behind(colors::transparent);
        ui_arabic_label(s, (std::string(name) + "_text").c_str(), &box, text, inset(10, 8, 10, 8), ui_look::small_font);
        box.set_active(false);
        return &box;
    };
    m.record_not_kept = notice(record_not_kept, ui_text_id::record_not_kept);
    m.record_read_only = notice(record_read_only, ui_text_id::record_read_only);

    m.paneloptions = &build_options_panel(s, options_panel, [&m] { m.disable_options(); });
    m.toggleobj1 = s.find(music_toggle);
    m.toggleobj2 = s.find(sound_toggle);
    m.panelhowtoplay = &build_how_to_play_panel(s, how_to_play_panel, [&m] { m.disable_howtoplay(); });

    // Room for the second page, the statistics with their chart, within the 800x480 layout.
    constexpr vec2 scores_size{760, 436};
    game_object& scores = ui_panel(s, high_score_panel, nullptr, centered(scores_size));
    // Its pages leave a few points between their top and bottom parts, enough for the margin.
    scores.add_component<fit_height>(scores_size.y, ui_look::fitted_margin);
    add_panel_title(s, scores, ui_text_id::high_score);
    constexpr float content_top = panel_edge + panel_title_height + 8;
    constexpr float content_bottom = panel_edge + ui_look::button_size.y + 8;
    game_object& line = ui_plain_label(s, high_score_text, &scores, "",
                                       inset(panel_edge, content_top, panel_edge, content_bottom), 22);
    // Two controls side by side: close where a right-to-left reader starts, the page control beside it.
    constexpr vec2 half{300, ui_look::button_size.y};
    ui_button(s, close_high_score, &scores, ui_text_id::close, pinned({0.5f, 1}, half, {170, -panel_edge}),
              [&m] { m.disable_highscore(); });
    m.high_score_page_control = &ui_button(s, high_score_page, &scores, ui_text_id::statistics,
                                           pinned({0.5f, 1}, half, {-170, -panel_edge}), [&m] { m.turn_high_score_page(); });
    m.high_score_title = s.find((std::string(high_score_panel) + "_title").c_str());

    // The second page: the sentences on the right, where the reader starts; the chart on the left.
    game_object& stats = ui_group(s, menu_scene_names::statistics_page, &scores, inset(panel_edge, content_top, panel_edge, content_bottom));
    // The sentences take the wider share, so that a seat's number stays on its line.
    constexpr float chart_width = 320;
    constexpr float text_width = scores_size.x - 2 * panel_edge - 20 - chart_width;
    constexpr float page_height = scores_size.y - content_top - content_bottom;
    game_object& lines = ui_arabic_label(s, statistics_lines, &stats, ui_text_id::stats_played,
                                         pinned({1, 0}, {text_width, page_height - 56}, {0, 0}), ui_look::body_font);
    lines.get_component<label>()->set_vertical_alignment(vertical_align::top);
    game_object& not_kept = ui_arabic_label(s, statistics_not_kept, &stats, ui_text_id::stats_not_kept,
                                            pinned({1, 1}, {text_width, 52}, {0, 0}), ui_look::small_font);
    not_kept.get_component<label>()->set_text_color(grumkin::statistics_page::lost_bar);
    game_object& longest = ui_arabic_label(s, statistics_longest, &stats, ui_text_id::stats_longest_bar,
                                           pinned({0, 0}, {chart_width, 26}, {0, 0}), ui_look::small_font);
    longest.get_component<label>()->set_alignment(text_align::left);
    game_object& chart = ui_group(s, statistics_chart, &stats, pinned({0, 0}, {chart_width, page_height - 30 - 12 - 72}, {0, 30}));
    chart.add_component<bar_chart>().set_axis(ui_look::text);
    // A little in from the chart's ends, as a browser's font may set a line a little wider.
    game_object& caption = ui_arabic_label(s, statistics_caption, &stats, ui_text_id::stats_chart_caption,
                                           pinned({0, 1}, {chart_width - 16, 72}, {16, 0}), ui_look::small_font);
    stats.set_active(false);
    m.statistics = {&stats, &lines, &chart, &longest, &caption, &not_kept};

    scores.set_active(false);
    m.panelhighscore = &scores;
    m.txthighscore = &line;

    game_object& info = ui_panel(s, info_panel, nullptr, long_text_panel());
    fit_long_text_panel(info);
    add_panel_title(s, info, ui_text_id::about);
    // It says whether this run shows ads: a build or a run may have none.
    ui_arabic_label(s, info_text, &info, ads_provider_set() ? ui_text_id::about_text : ui_text_id::about_text_no_ads,
                    inset(panel_edge + 8, panel_edge + panel_title_height + 8, panel_edge + 8,
                          panel_edge + ui_look::button_size.y),
                    ui_look::body_font)
        .get_component<label>()
        ->set_vertical_alignment(vertical_align::top);
    ui_button(s, close_info, &info, ui_text_id::close, panel_bottom(ui_look::button_size), [&m] { m.disable_pp(); });
    info.set_active(false);
    m.panelpp = &info;

    m.panelchknet = &build_offline_panel(s, offline_panel, [&m] { m.disable_panelchknet(); }, offline_retry,
                                         [&m] { m.main_menu(); });
    m.obj_theme = &build_theme(s, theme_clip);
}

}  // namespace grumkin
