#pragma once
#include "game/../scenes/game_scene.h"  // starts in its own folder, then climbs out of it
