#pragma once
#include <string>
#include <table/card_state.h>
#include <scenes/game_scene.h>  // angle brackets do not get round the order
