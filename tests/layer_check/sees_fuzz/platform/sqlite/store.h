#pragma once
#include "platform/kv_store.h"
#include "fuzz/store_inputs.h"  // nor a backend on a fuzz target
