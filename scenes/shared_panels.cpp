/*
 * Assembles panels from the shared UI building blocks and returns the outermost object, so that a
 * scene can show it later. The options, how-to-play and off-line builders follow one path: create
 * the background, add the texts and controls, move the caller's operations into the buttons, then
 * deactivate the panel. Components that must run while the options panel is hidden go on objects
 * of their own. The theme builder adds a looping sound source instead of a panel.
 */
#include "scenes/shared_panels.h"

#include "menus/face_setting.h"
#include "menus/motion_setting.h"
#include "menus/turn_speed_setting.h"
#include "platform/audio.h"
#include "platform/ui/fit_height.h"
#include "platform/ui/label.h"
#include "scenes/ui_builder.h"

namespace grumkin {

namespace {
constexpr float title_height = panel_title_height;
constexpr float edge = panel_edge;
void title(scene& s, game_object& panel, ui_text_id text) { add_panel_title(s, panel, text); }
placement bottom_button(float x_offset = 0) { return panel_bottom(ui_look::button_size, x_offset); }
}  // namespace

void add_panel_title(scene& s, game_object& panel, ui_text_id text) {
    // The title's name comes from the panel's, so a panel named "options" gets "options_title" and
    // the titles of differently named panels stay distinct.
    std::string name = panel.name() + "_title";
    // Across the top of the panel, less its edges.
    const placement top{{0, 0}, {1, 0}, {0.5f, 0}, {0, edge}, {-2 * edge, title_height}};
    game_object& t = ui_arabic_label(s, name.c_str(), &panel, text, top, ui_look::title_font);
    // The label builder aligns text to the right, so the centring has to come after it.
    t.get_component<label>()->set_alignment(text_align::center);
}

namespace {
// On a layout 480 points high this leaves 16 points above and below the panel.
constexpr float long_text_height = 448;
}  // namespace

placement long_text_panel() {
    // As wide as the text's measure and the edges; as high as the smallest layout allows.
    return centered({ui_look::text_measure + 2 * (edge + 8), long_text_height});
}

void fit_long_text_panel(game_object& panel) { panel.add_component<fit_height>(long_text_height, ui_look::fitted_margin); }

placement panel_bottom(vec2 size, float x_offset) { return pinned({0.5f, 1}, size, {x_offset, -panel_edge}); }

game_object& build_options_panel(scene& s, const char* name, std::function<void()> close) {
    // Two columns, read from the right: sound and motion, then how the faces are drawn and the pace.
    game_object& panel = ui_panel(s, name, nullptr, centered({760, 392}));
    title(s, panel, ui_text_id::options);
    // Rows are 340 wide around x = 180 or -180, so the columns span 10 to 350 and -350 to -10,
    // with 20 points between them and 30 to the panel's sides. Row centres are 64 apart and rows
    // 52 high, which leaves gaps of 12. The last row ends at 56 + 26 = 82, and the close button
    // begins at 196 - 16 - 52 = 128.
    const vec2 row{340, ui_look::touch_size};
    constexpr float right = 180.0f, left = -180.0f;
    ui_toggle(s, music_toggle_name, &panel, ui_text_id::music, centered(row, {right, -72}));
    ui_toggle(s, sound_toggle_name, &panel, ui_text_id::sound, centered(row, {right, -8}));
    game_object& motion = ui_toggle(s, motion_toggle_name, &panel, ui_text_id::reduced_motion, centered(row, {right, 56}));
    game_object& four = ui_toggle(s, four_colour_toggle_name, &panel, ui_text_id::four_colour_suits, centered(row, {left, -72}));
    game_object& contrast =
        ui_toggle(s, high_contrast_toggle_name, &panel, ui_text_id::high_contrast_faces, centered(row, {left, -8}));
    game_object& quick = ui_toggle(s, quick_turns_toggle_name, &panel, ui_text_id::quick_turns, centered(row, {left, 56}));
    ui_button(s, close_options_name, &panel, ui_text_id::close, bottom_button(), std::move(close));
    panel.set_active(false);
    // Outside the hidden panel, so the stored settings apply when the scene starts.
    s.create_object(std::string(name) + "_motion").add_component<motion_setting>().toggle_object = &motion;
    auto& faces = s.create_object(std::string(name) + "_faces").add_component<face_setting>();
    faces.four_colour_toggle = &four;
    faces.high_contrast_toggle = &contrast;
    s.create_object(std::string(name) + "_turn_speed").add_component<turn_speed_setting>().toggle_object = &quick;
    return panel;
}

// With an edge of 16, the text's margins are 24 at the sides, 64 above and 68 below. The close
// button covers 16 to 68 points from the bottom, so the text area ends exactly where the button
// begins, also when the panel gets lower.
game_object& build_how_to_play_panel(scene& s, const char* name, std::function<void()> close) {
    game_object& panel = ui_panel(s, name, nullptr, long_text_panel());
    fit_long_text_panel(panel);
    title(s, panel, ui_text_id::how_to_play);
    // Set from the top, the text may run down to the close control on the lowest panel.
    ui_arabic_label(s, how_to_play_text_name, &panel, ui_text_id::how_to_play_text,
                    inset(edge + 8, edge + title_height + 8, edge + 8, edge + ui_look::button_size.y), ui_look::body_font)
        .get_component<label>()
        ->set_vertical_alignment(vertical_align::top);
    ui_button(s, close_how_to_play_name, &panel, ui_text_id::close, bottom_button(), std::move(close));
    panel.set_active(false);
    return panel;
}

game_object& build_offline_panel(scene& s, const char* name, std::function<void()> dismiss, const char* retry_name,
                                 std::function<void()> retry) {
    game_object& panel = ui_panel(s, name, nullptr, centered({600, 260}));
    game_object& text = ui_arabic_label(s, offline_text_name, &panel, ui_text_id::offline_message,
                                        inset(edge + 8, edge + 8, edge + 8, edge + ui_look::button_size.y + 8), 22);
    text.get_component<label>()->set_alignment(text_align::center);
    const vec2 half{260, ui_look::button_size.y};
    // The name alone decides whether there is a retry button: an operation passed without a name
    // is dropped. The two buttons are 260 wide around 140 and -140, so they lie 20 apart, with
    // dismiss on the right.
    if (retry_name) {
        ui_button(s, offline_dismiss_name, &panel, ui_text_id::offline_dismiss, pinned({0.5f, 1}, half, {140, -edge}),
                  std::move(dismiss));
        ui_button(s, retry_name, &panel, ui_text_id::retry, pinned({0.5f, 1}, half, {-140, -edge}), std::move(retry));
    } else {
        ui_button(s, offline_dismiss_name, &panel, ui_text_id::offline_dismiss, bottom_button(), std::move(dismiss));
    }
    panel.set_active(false);
    return panel;
}

game_object& build_theme(scene& s, const char* clip) {
    game_object& o = s.create_object(theme_object_name);
    auto& source = o.add_component<audio_source>(clip);
    source.set_loop(true);
    source.set_play_on_start(true);
    return o;
}

}  // namespace grumkin
