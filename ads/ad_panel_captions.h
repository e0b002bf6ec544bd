#pragma once

#include "platform/ad_panel_texts.h"

namespace grumkin {

/// What the game's own drawn ads say, from the text catalogue, each text shaped on its label as
/// every Arabic label is (`ArabicText`).
ad_panel_texts arabic_ad_panel_texts();

}  // namespace grumkin
