#pragma once
#include "platform/kv_store.h"
#include "game/card_rules.h"  // a backend sees the engine only
