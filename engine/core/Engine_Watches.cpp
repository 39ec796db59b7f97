// Transform watches: the list of watched transforms that moved, changed parent or layer since it was
// last taken.
#include "engine/core/Engine.h"

namespace eng {

void Engine::Watch(Object& object, TransformWatch* watch) {
    Transform& t = object.transform_;
    if (t.watch_ == watch) return;
    if (TransformWatch* old = t.watch_;
        old && old->listed < changedWatches_.size() && changedWatches_[old->listed] == old) {
        changedWatches_[old->listed] = nullptr;
        old->listed = TransformWatch::kNotListed;
    }
    t.watch_ = watch;
    if (!watch) return;
    watch->transform = &t;
    ListWatch(*watch, TransformWatch::Moved | TransformWatch::Reparented | TransformWatch::Relayered);
}

void Engine::ListWatch(TransformWatch& w, std::uint8_t change) {
    w.changes |= change;
    if (w.listed != TransformWatch::kNotListed) return;
    w.listed = static_cast<std::uint32_t>(changedWatches_.size());
    changedWatches_.push_back(&w);
}

void Engine::TakeChangedWatches(std::vector<TransformWatch*>& out) {
    out.clear();
    out.swap(changedWatches_);
    for (TransformWatch* w : out)
        if (w) {
            w->listed = TransformWatch::kNotListed;
            w->transform->World();  // fresh again, so that its next change lists it
        }
}

}  // namespace eng
