#pragma once

#include <functional>
#include <string>

#include "platform/scene.h"
#include "platform/ui/color.h"
#include "platform/ui/vec2.h"
#include "text/ui_texts.h"

namespace grumkin {

/// The look both scenes' menus share, in layout points. Sizes are chosen so that every panel fits
/// a 800x480 screen with its text at 16 points or more.
namespace ui_look {
inline constexpr color panel{250, 245, 232, 255};
inline constexpr color panel_edge{120, 90, 40, 255};
inline constexpr color button{46, 110, 62, 255};
inline constexpr color button_text{255, 255, 255, 255};
inline constexpr color text{33, 33, 33, 255};
inline constexpr color score_back{0, 0, 0, 110};
/// Over the table behind a panel that ends play.
inline constexpr color dim{0, 0, 0, 140};
inline constexpr int title_font = 26;
inline constexpr int button_font = 22;
inline constexpr int body_font = 20;
inline constexpr int small_font = 18;
/// 52 points: 44 CSS pixels (7 mm) on a phone whose browser shows the 480-point layout 412 pixels high.
inline constexpr float touch_size = 52;
inline constexpr vec2 button_size{320, touch_size};
inline constexpr float gap = 6;
/// What a panel made lower for a short safe area keeps clear above and below it: an outline on the
/// screen's very edge is drawn half off it.
inline constexpr float fitted_margin = 1;
/// Long texts: at most about 70 characters a line.
inline constexpr float text_measure = 660;
}  // namespace ui_look

/// Where a UI object lies in its parent: anchors, pivot, anchored position and size setting.
struct placement {
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 position{};
    vec2 size{};
};

/// A fixed size, its centre `offset` from the parent's centre.
placement centered(vec2 size, vec2 offset = {});
/// Stretched over the parent, the given margins in from each edge.
placement inset(float left, float top, float right, float bottom);
/// A fixed size whose pivot sits at the parent's point `anchor` (fractions), moved by `offset`.
placement pinned(vec2 anchor, vec2 size, vec2 offset = {});

/// An empty UI object with a layout rectangle: a group that draws nothing and takes no touches.
game_object& ui_group(scene& s, const char* name, game_object* parent, const placement& at);
/// A panel: a rounded, outlined background that takes the touches landing on it, so controls
/// under an open panel are not reached.
game_object& ui_panel(scene& s, const char* name, game_object* parent, const placement& at);
/// A button with an Arabic caption, calling `on_click` when touched.
game_object& ui_button(scene& s, const char* name, game_object* parent, ui_text_id caption, const placement& at,
                       std::function<void()> on_click);
/// A toggle, on, with an Arabic caption.
game_object& ui_toggle(scene& s, const char* name, game_object* parent, ui_text_id caption, const placement& at);
/// A label showing Arabic text of the catalogue.
game_object& ui_arabic_label(scene& s, const char* name, game_object* parent, ui_text_id text, const placement& at,
                             int font_size);
/// A label showing `text` as it stands.
game_object& ui_plain_label(scene& s, const char* name, game_object* parent, std::string text, const placement& at,
                            int font_size);

/// Gives an existing object a layout rectangle placed as `at` (or places the one it has).
void place(game_object& o, const placement& at);

}  // namespace grumkin
