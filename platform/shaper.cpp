/*
 * Holds the one process-wide pointer to the Arabic shaper, null at first and not owned.
 */
#include "platform/shaper.h"

namespace grumkin {

namespace {

arabic_shaper* installed_ = nullptr;

}  // namespace

arabic_shaper* installed_arabic_shaper() { return installed_; }

void install_arabic_shaper(arabic_shaper* shaper) { installed_ = shaper; }

}  // namespace grumkin
