#pragma once
#include "tests/support/game_fixture.h"  // the game's code does not build on its tests
