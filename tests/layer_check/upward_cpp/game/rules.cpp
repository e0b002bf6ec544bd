#include "game/rules.h"

#include "scenes/game_scene.h"  // a source file is held to the order as a header is
