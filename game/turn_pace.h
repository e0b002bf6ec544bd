#pragma once

namespace grumkin {

/// The pace of the computer seats' turns and of the hand-over between seats: every wait of theirs
/// lasts `share` of its normal length. The deal, the glides and the user's own moves keep theirs.
struct turn_pace {
    static constexpr double normal = 1.0;
    static constexpr double quick = 0.5;
    /// Set from the stored setting when a scene starts.
    static inline double share = normal;

    static double of(double seconds) { return seconds * share; }
};

}  // namespace grumkin
