#pragma once

#include "menus/face_setting.h"
#include "platform/render.h"
#include "scenes/game_scene.h"

namespace grumkin {

/// The pictures of the table, drawn by the game itself at start-up or when the screen's size asks
/// for a new resolution: the 49 faces, the one back and the felt.
namespace card_art {

/// Card size on the table, in world units.
inline constexpr float card_width = card_size.x;
inline constexpr float card_height = card_size.y;
/// Each side of a card picture has this share of the card's width around the card, for its shadow.
inline constexpr float margin = 0.08f;

/// Picture size for a card `card_pixels` wide, margins included.
int picture_width(int card_pixels);
int picture_height(int card_pixels);

/// Card `number`'s face (1 to 49; 49 the grumkin): white with a thin border and a small shadow, the
/// value and suit in two corners (upright top right, turned bottom left, so a hand's overlap never
/// hides both), a large suit or letter in the middle; red hearts and diamonds, near-black clubs and
/// spades; the grumkin a face of its own.
/// `look` asks for four suit colours (clubs green, diamonds blue) and a high-contrast face.
pixmap face(int number, int card_pixels, font_renderer& fonts, const card_face_look& look = {});
/// The ink of card `number`'s value and suit in `look`.
color suit_ink(int number, const card_face_look& look = {});
/// The one back of every card: a patterned blue field in a white edge.
pixmap back(int card_pixels);
/// Deep green felt with a soft vignette, `width` x `height` pixels, opaque.
pixmap felt(int width, int height);
/// The part `w` x `h` at (`x0`, `y0`) of that felt, pixel for pixel.
pixmap felt_part(int width, int height, int x0, int y0, int w, int h);

/// "1" to "10", "J", "Q"; the grumkin's mark for 13.
const char* value_text(int value);
/// The suit symbol of card `number` (1 to 48), in suit order clubs, diamonds, hearts, spades.
const char* suit_symbol(int number);
bool is_red(int number);

}  // namespace card_art
}  // namespace grumkin
