#include "platform/ui/toggle.h"

namespace grumkin {

void toggle::set_is_on(bool on) {
    if (on == on_) return;
    on_ = on;
    // A listener may add listeners: they hear the next change, not this one. Indexing keeps the
    // walk valid when the vector grows.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const listener l = listeners_[i];
        l(on);
    }
}

}  // namespace grumkin
