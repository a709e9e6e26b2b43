/*
 * Makes the liveness record on demand; the destructor clears its target and deletes it only if no
 * handles remain.
 */
#include "engine/core/Ref.h"

namespace engine {

Anchored::~Anchored() {
    if (!anchor_) return;
    anchor_->target = nullptr;
    if (anchor_->handles == 0) delete anchor_;
}

Anchor* Anchored::GetAnchor() const {
    if (!anchor_) {
        anchor_ = new Anchor;
        anchor_->target = const_cast<Anchored*>(this);
    }
    return anchor_;
}

}  // namespace engine
