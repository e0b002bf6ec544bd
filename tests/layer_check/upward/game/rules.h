#pragma once
#include "scenes/game_scene.h"  // the rules may not see the scenes
