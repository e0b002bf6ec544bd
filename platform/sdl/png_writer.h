#pragma once

#include <string>

#include "platform/render.h"

namespace grumkin {

/// Writes `picture` as a PNG file; false, with `error` set, when it cannot.
bool save_png(const pixmap& picture, const std::string& path, std::string& error);

}  // namespace grumkin
