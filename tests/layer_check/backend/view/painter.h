#pragma once
#include "platform/sqlite/sqlite_kv_store.h"  // only app/ picks a backend
