#pragma once

namespace grumkin {

/// Every process-wide field of the game back to what a fresh process gives it: the card table, the
/// cue and result flags, the probe request, the advertising flags and the kept game's bookkeeping.
/// A simulated kill and every test start from here; the ads provider's own state is its owner's.
void reset_process_state();

}  // namespace grumkin
