#pragma once
#include <string>
#include <SDL2/SDL.h>
#include "platform/sqlite/sqlite_kv_store.h"
#include "scenes/game_scene.h"
#include "app/flags.h"
