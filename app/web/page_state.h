#pragma once

namespace grumkin {

/// Shows what the player sees of the game on the page's `Module.grumkinState` (scene, result panel,
/// loser line, loss counters, frames, whether the picture has settled, whether glides are reduced):
/// the browser test and the page's own scripts read it. The first call also takes the loading cover away.
void publish_page_state(bool settled);

class keyboard_focus;
/// The window's keyboard focus, for `grumkin_next_key`; set once the window is open.
void set_page_keyboard(const keyboard_focus* focus);

/// Replaces the loading cover's text with why the game cannot start.
void show_page_error(const char* why);

}  // namespace grumkin
