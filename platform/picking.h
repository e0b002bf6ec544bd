#pragma once

#include "platform/component.h"
#include "platform/ui/vec2.h"

namespace grumkin {

class game_object;
class scene;

/// Marks a control that stays above every panel's dim (the game's pause control): it is drawn over
/// the dim and touched through it, so a panel that cannot be closed never locks the player out.
class above_panels final : public component {};

/// Whether `o` or one of its parents is marked `above_panels`.
bool raised_above_panels(const game_object& o);

/// The shown panel whose dim lies over the others: the last one in drawing order that takes touches
/// (a collider) and whose image dims what is under it; nullptr when none is shown.
const game_object* dimming_panel(const scene& s);

/// Whether `o` lies under the dim of the shown dimming panel, where no touch reaches it: drawn
/// before that panel, outside it, and not above the panels.
bool under_the_dim(const scene& s, const game_object& o);

/// The object that a press at `point` (layout points, on a screen of `screen` points) reaches: the
/// topmost shown UI object with a collider under it; else, along the ray through the scene's camera,
/// the nearest active world object whose collider the ray crosses; nullptr when there is none.
/// While a panel dims the screen, a press that reaches nothing of it, of what is drawn over it or of
/// a control above the panels lands on its dim: the panel is the object reached.
game_object* pick(const scene& s, vec2 point, vec2 screen);

/// Only the world objects: the nearest collider along the camera's ray through `point`.
game_object* pick_world(const scene& s, vec2 point, vec2 screen);

}  // namespace grumkin
