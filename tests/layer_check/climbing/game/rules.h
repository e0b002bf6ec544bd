#pragma once
#include "../scenes/game_scene.h"  // a relative path must not get round the order
