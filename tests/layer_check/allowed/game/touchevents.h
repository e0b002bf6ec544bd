#pragma once
#include <cstdint>
#include <table/card_state.h>
#include "platform/engine.h"
