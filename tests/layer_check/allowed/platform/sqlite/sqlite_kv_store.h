#pragma once
#include "platform/kv_store.h"
#include "platform/sqlite/sqlite3_handle.h"
