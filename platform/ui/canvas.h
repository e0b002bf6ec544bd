#pragma once

namespace grumkin {

/// Lays out every label on an object now, as the renderer does before drawing; labels whose text,
/// font size, width and metrics have not changed keep their lines.
void force_update_canvases();

}  // namespace grumkin
