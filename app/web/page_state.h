#pragma once

namespace grumkin {

/// Shows what the player sees of the game on the page's `Module.grumkinState` (scene, result panel,
/// loser line, loss counters, frames drawn): the browser test and the page's own scripts read it.
void publish_test_state();

}  // namespace grumkin
