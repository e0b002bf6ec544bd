/*
 * Walks the linked list of labels and updates each one's layout.
 */
#include "platform/ui/canvas.h"

#include "platform/ui/label.h"

namespace grumkin {

void force_update_canvases() {
    for (label* l = label::first_; l; l = l->next_) l->update_layout();
}

}  // namespace grumkin
