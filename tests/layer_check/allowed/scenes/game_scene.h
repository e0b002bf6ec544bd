#pragma once
#include "game/touchevents.h"
#include "table/card_state.h"
#include "platform/ui/label.h"
