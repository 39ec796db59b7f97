/*
 * Gives each Trackable a liveness record shared with its handles, and lets copies made under a
 * thread's active clone map take the records that map holds for them.
 */
#include "engine/core/Handle.h"

namespace eng {

namespace {
thread_local CloneMap* tCloneMap = nullptr;
}

CloneMap* ActiveCloneMap() {
    return tCloneMap;
}
void SetActiveCloneMap(CloneMap* map) {
    tCloneMap = map;
}

std::shared_ptr<Liveness> CloneMap::Find(const std::shared_ptr<Liveness>& l) const {
    auto it = map.find(l.get());
    return it == map.end() ? nullptr : it->second;
}

Trackable::Trackable() : life_(std::make_shared<Liveness>()) {
    life_->target = this;
}

Trackable::Trackable(const Trackable& other) {
    if (CloneMap* m = tCloneMap) life_ = m->Find(other.life_);
    if (!life_) life_ = std::make_shared<Liveness>();
    life_->target = this;
}

Trackable::~Trackable() {
    Expire();
}

void Trackable::Expire() {
    // A record that by now points at another Trackable is left alone.
    if (life_ && life_->target == this) life_->target = nullptr;
}

}  // namespace eng
