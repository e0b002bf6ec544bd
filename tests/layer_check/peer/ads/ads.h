#pragma once
#include "menus/online_probe.h"  // ads and menus are peers
