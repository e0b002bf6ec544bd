#include "scenes/game_scene_ui.h"

#include "menus/pause_menu_behaviour.h"
#include "platform/ui/fit_height.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "results/result_words.h"
#include "scenes/results_scene.h"
#include "scenes/game_scene.h"
#include "scenes/hint_light.h"
#include "scenes/refusal_hint.h"
#include "scenes/table_marks.h"
#include "scenes/shared_panels.h"
#include "scenes/ui_builder.h"

namespace grumkin {

void build_game_panel(scene& s, PauseMenuBehaviour& menu, std::function<void()> pass) {
    using namespace game_scene_names;
    game_object& panel = ui_group(s, game_panel, nullptr, inset(0, 0, 0, 0));
    ui_button(s, pass_control, &panel, ui_text_id::pass, pinned({1, 1}, {130, 56}, {-10, -10}), std::move(pass));
    // Just above the pass control, which it often lights, clear of row "a" at every width. The light
    // is found when pressed: it is built later, to be drawn over the table's labels.
    ui_button(s, game_scene_names::hint_control, &panel, ui_text_id::hint_control,
              pinned({1, 1}, {100, ui_look::touch_size}, {-10, -74}), [&s] {
        if (game_object* o = s.find(game_scene_names::hint_light_name))
            if (auto* h = o->get_component<hint_light>()) h->show();
    });
    // In the top left corner, which no seat's cards reach at any size (seat "b"'s columns reach the
    // top right on wide screens).
    game_object& pause = ui_button(s, pause_control, &panel, ui_text_id::pause, pinned({0, 0}, {132, ui_look::touch_size}, {12, 8}),
                                   [&menu] { menu.pause(); });
    pause.get_component<label>()->set_font_size(ui_look::small_font);
    menu.gamepanel = &panel;
}

namespace {

/// A sentence box near the table: rounded, outlined in `edge`, its Arabic text centred in white. It
/// starts hidden; its owner shows it.
game_object& sentence_box(scene& s, const char* name, game_object& holder, vec2 size, color fill, color edge,
                          ui_text_id first) {
    game_object& box = ui_group(s, name, &holder, pinned({0, 0}, size));
    auto& back = box.add_component<image>(fill);
    back.set_rounded(true);
    back.set_outline(true);
    back.set_outline_color(edge);
    add_arabic_label(box, first, size);
    if (auto* l = box.get_component<label>()) {
        l->set_font_size(ui_look::body_font + 2);
        l->set_text_color(colors::white);
        l->set_alignment(text_align::center);
    }
    box.set_active(false);
    return box;
}

}  // namespace

void build_refusal_hint(scene& s) {
    using namespace game_scene_names;
    game_object& holder = ui_group(s, hint, nullptr, inset(0, 0, 0, 0));
    auto& h = holder.add_component<refusal_hint>();
    h.box = &sentence_box(s, hint_box, holder, {480, refusal_hint::one_line_height}, color{28, 24, 20, 230},
                          color{250, 214, 90, 255}, ui_text_id::hint_wait_for_seats);
}

void build_hint_light(scene& s) {
    using namespace game_scene_names;
    game_object& holder = ui_group(s, hint_light_name, nullptr, inset(0, 0, 0, 0));
    auto& h = holder.add_component<hint_light>();
    h.box = &sentence_box(s, hint_light_box, holder, {520, 52}, color{20, 36, 28, 235}, color{120, 240, 160, 255},
                          ui_text_id::hint_show_pass);
}

void build_table_marks(scene& s) {
    using namespace game_scene_names;
    auto& marks = s.create_object(game_scene_names::marks).add_component<table_marks>();
    for (int seat = 0; seat < 4; ++seat) {
        game_object& tag = ui_group(s, no_cards_tags[seat], nullptr, pinned({0, 0}, {150, 34}));
        tag.add_component<image>(color{0, 0, 0, 150}).set_rounded(true);
        add_arabic_label(tag, ui_text_id::seat_no_cards, {150, 34});
        if (auto* l = tag.get_component<label>()) {
            l->set_font_size(ui_look::small_font);
            l->set_text_color(color{235, 235, 235, 255});
            l->set_alignment(text_align::center);
        }
        tag.set_active(false);
        marks.no_cards_tags[seat] = &tag;
    }
    // In the colours of seat "b"'s draw light, so it reads as that mark's reason.
    game_object& pair_first = ui_group(s, pair_first_tag, nullptr, pinned({0, 0}, {230, 34}));
    auto& back = pair_first.add_component<image>(color{16, 40, 72, 235});
    back.set_rounded(true);
    back.set_outline(true);
    back.set_outline_color(color{150, 200, 255, 255});
    add_arabic_label(pair_first, ui_text_id::draw_row_pair_first, {230, 34});
    if (auto* l = pair_first.get_component<label>()) {
        l->set_font_size(ui_look::small_font);
        l->set_text_color(colors::white);
        l->set_alignment(text_align::center);
    }
    pair_first.set_active(false);
    marks.pair_first_tag = &pair_first;
}

void lay_out_results(scene& s) {
    using namespace results_names;
    constexpr const char* result_box = game_scene_names::result_box_name;
    // Beside each seat's cards as the table camera shows them: "a" along the bottom, "c" along the
    // top, "b" on the right (under its columns), "d" on the left (above its columns).
    const vec2 size{124, 30};
    const placement by_seat[4] = {
        pinned({0, 1}, size, {16, -16}),
        pinned({1, 0.6f}, size, {-16, 0}),
        pinned({0, 0}, size, {16, 16}),
        pinned({0, 0.24f}, size, {16, 0}),
    };
    for (int seat = 0; seat < 4; ++seat) {
        game_object* o = s.find(scores[seat]);
        if (!o) continue;
        place(*o, by_seat[seat]);
        o->add_component<image>(ui_look::score_back).set_rounded(true);
        if (auto* l = o->get_component<label>()) {
            l->set_font_size(ui_look::small_font);
            l->set_text_color(colors::white);
        }
    }
    game_object* result = s.find(panel);
    if (!result) return;
    // The panel dims the whole table and takes every touch on it; its box holds the result.
    place(*result, inset(0, 0, 0, 0));
    result->add_component<image>(ui_look::dim);
    result->add_collider();
    game_object& box = ui_group(s, result_box, result, centered({560, 250}));
    auto& back = box.add_component<image>(ui_look::panel);
    back.set_rounded(true);
    back.set_outline(true);
    back.set_outline_color(ui_look::panel_edge);
    box.add_collider();
    for (const char* child : {loser_line, new_game})
        if (game_object* o = s.find(child)) o->set_parent(&box);
    // The result in the player's words, in the middle of the box.
    game_object& words = ui_group(s, words_line, &box, pinned({0.5f, 0}, {560 - 2 * panel_edge, 44}, {0, panel_edge + 76}));
    words.add_component<result_words>();
    add_arabic_label(words, ui_text_id::result_you_lost, {560 - 2 * panel_edge, 44});
    if (auto* l = words.get_component<label>()) {
        l->set_font_size(ui_look::body_font + 4);
        l->set_text_color(ui_look::text);
        l->set_alignment(text_align::center);
    }
    if (game_object* loser = s.find(loser_line)) {
        place(*loser, pinned({0.5f, 0}, {560 - 2 * panel_edge, 56}, {0, panel_edge + 8}));
        if (auto* l = loser->get_component<label>()) {
            l->set_font_size(ui_look::title_font);
            l->set_text_color(ui_look::text);
        }
    }
    if (game_object* next = s.find(new_game)) {
        place(*next, panel_bottom(ui_look::button_size));
        next->add_component<image>(ui_look::button).set_rounded(true);
        if (auto* l = next->get_component<label>()) {
            l->set_font_size(ui_look::button_font);
            l->set_text_color(ui_look::button_text);
        }
    }
}

void build_pause_panels(scene& s, PauseMenuBehaviour& m) {
    using namespace game_scene_names;
    struct entry {
        const char* name;
        ui_text_id caption;
        void (PauseMenuBehaviour::*operation)();
    };
    const entry buttons[] = {
        {continue_game, ui_text_id::continue_game, &PauseMenuBehaviour::continuegame},
        {options, ui_text_id::options, &PauseMenuBehaviour::options},
        {how_to_play, ui_text_id::how_to_play, &PauseMenuBehaviour::enable_howtoplay},
        {restart, ui_text_id::restart, &PauseMenuBehaviour::restartGame},
        {store, ui_text_id::store_page, &PauseMenuBehaviour::open_buy_page},
        {exit, ui_text_id::exit_to_menu, &PauseMenuBehaviour::exit},
    };
    constexpr int rows = static_cast<int>(sizeof buttons / sizeof buttons[0]);
    const vec2 size{360, ui_look::button_size.y};
    const float step = size.y + ui_look::gap;
    const float top = panel_edge + panel_title_height + ui_look::gap;
    // The exit control is last, so its note closes the panel: read before the tap, not after it.
    constexpr float note_height = 26;
    const float buttons_end = top + rows * step - ui_look::gap;
    const float pause_height = buttons_end + note_height + panel_edge;
    game_object& pause = ui_panel(s, pause_panel, nullptr, centered({size.x + 2 * panel_edge, pause_height}));
    // Above a home bar the column closes up rather than its controls getting smaller.
    auto& column_fit = pause.add_component<fit_height>(pause_height, ui_look::fitted_margin);
    add_panel_title(s, pause, ui_text_id::paused);
    column_fit.add_row(*s.find((std::string(pause_panel) + "_title").c_str())->get_component<rect_transform>());
    for (int i = 0; i < rows; ++i) {
        const entry& b = buttons[i];
        column_fit.add_row(*ui_button(s, b.name, &pause, b.caption, pinned({0.5f, 0}, size, {0, top + i * step}),
                                      [&m, op = b.operation] { (m.*op)(); })
                                .get_component<rect_transform>());
    }
    game_object& note = ui_group(s, exit_note, &pause, pinned({0.5f, 0}, {size.x, note_height}, {0, buttons_end + 2}));
    column_fit.add_row(*note.get_component<rect_transform>());
    add_arabic_label(note, ui_text_id::exit_clears_run, {size.x, note_height});
    if (auto* l = note.get_component<label>()) {
        l->set_font_size(ui_look::small_font);
        l->set_text_color(ui_look::text);
        l->set_alignment(text_align::center);
    }
    pause.set_active(false);
    m.pausepanel = &pause;

    m.optionpanel = &build_options_panel(s, options_panel, [&m] { m.close_options(); });
    m.toggleobj1 = s.find(music_toggle);
    m.toggleobj2 = s.find(sound_toggle);
    m.panelhowtoplay = &build_how_to_play_panel(s, how_to_play_panel, [&m] { m.disable_howtoplay(); });
    m.panelchknet = &build_offline_panel(s, offline_panel, [&m] { m.disable_panelchknet(); });
    m.offline_ok = s.find(offline_dismiss_name);
    m.obj_theme = &build_theme(s, theme_clip);
}

}  // namespace grumkin
