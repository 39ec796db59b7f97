// Activity and the lifecycle calls: wake, enable and disable as objects and components come and go,
// the start queue, and the guard that logs what a call throws.
#include <exception>
#include <functional>

#include "engine/core/Engine.h"

namespace eng {

// Compares the activity the object should have with the flag it carries and acts only on a
// difference, so a repeated call does nothing. In a batch the question is put off until EndBatch.
void Engine::OnActivityChanged(Object& o) {
    if (o.engine_ != this) return;
    if (batchDepth_ > 0) {
        batchPending_.emplace_back(&o);
        return;
    }
    bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
    bool now = parentActive && o.activeSelf_ && !o.destroyRequested_;
    if (now && !o.activeInHierarchy_)
        Activate(o);
    else if (!now && o.activeInHierarchy_)
        Deactivate(o);
}

void Engine::Activate(Object& root) {
    // Flag the whole newly active part first, so that a wake sees its active children as active.
    std::vector<Object*> woken;
    // Stops at a child that is itself switched off, which leaves that child's whole subtree
    // inactive.
    std::function<void(Object&)> mark = [&](Object& o) {
        if (!o.activeSelf_ || o.activeInHierarchy_ || o.destroyRequested_) return;
        o.activeInHierarchy_ = true;
        woken.push_back(&o);
        for (auto& ch : o.children_)
            mark(*ch);
    };
    mark(root);
    // Hooks may free objects at once, for instance through DestroySceneObjects, so the list is
    // held by handles that then read empty.
    std::vector<Ref<Object>> refs(woken.begin(), woken.end());
    // A subtree destroyed while an object above it wakes gets no calls.
    for (auto& ref : refs)
        if (Object* o = ref.get(); o && o->activeInHierarchy_ && !o->destroyRequested_) Wake(*o);
}

// Takes the components one by one: Awake, OnEnable and the start queue for the first, then the
// second. The awoken_ and enableCalled_ flags make a second visit skip what was already called,
// which EndBatch relies on.
void Engine::Wake(Object& o) {
    Ref<Object> self(&o);
    // By index, with the size read again each round, because a hook may attach components and grow
    // the list.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        Ref<Component> cref(&c);
        if (!c.awoken_) {
            c.awoken_ = true;
            // Saved and restored because an Awake can activate another object and nest a Wake.
            // Destroy reads waking_ to tell whether it was called from inside an Awake.
            const Object* outer = waking_;
            waking_ = &o;
            Guard(c, "Awake", &Component::Awake);
            waking_ = outer;
        }
        if (!self || !cref || o.destroyRequested_ || !o.activeInHierarchy_) return;
        if (c.enabled_ && !c.enableCalled_) {
            c.enableCalled_ = true;
            Guard(c, "OnEnable", &Component::OnEnable);
            if (!self || !cref) return;
            QueueStart(c);
        }
        if (o.destroyRequested_ || !o.activeInHierarchy_) return;
    }
}

// Clears the flags of the whole subtree before the first OnDisable, so hooks see all of it as
// inactive.
void Engine::Deactivate(Object& root) {
    std::vector<Object*> nodes;
    std::function<void(Object&)> mark = [&](Object& o) {
        if (!o.activeInHierarchy_) return;
        o.activeInHierarchy_ = false;
        nodes.push_back(&o);
        for (auto& ch : o.children_)
            mark(*ch);
    };
    mark(root);
    std::vector<Ref<Component>> comps;
    for (Object* o : nodes)
        for (auto& c : o->components_)
            comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        if (c->routineCount_ > 0) StopRoutines(*c, {}, {}, true);
        // An earlier OnDisable may have switched the object back on; its component then stays
        // enabled and gets neither OnDisable nor a second OnEnable.
        if (c->enableCalled_ && !c->object_->activeInHierarchy_) {
            c->enableCalled_ = false;
            Guard(*c, "OnDisable", &Component::OnDisable);
        }
    }
}

// On an inactive object the component is just listed; its Awake comes when Activate reaches the
// object.
void Engine::OnComponentAttached(Component& c) {
    Track(c);
    Object& o = *c.object_;
    if (batchDepth_ > 0) {
        batchPending_.emplace_back(&o);
        return;
    }
    if (!o.activeInHierarchy_ || o.destroyRequested_) return;
    Ref<Component> cref(&c);
    c.awoken_ = true;
    Guard(c, "Awake", &Component::Awake);
    if (cref && c.enabled_ && !c.enableCalled_ && o.activeInHierarchy_ && !o.destroyRequested_) {
        c.enableCalled_ = true;
        Guard(c, "OnEnable", &Component::OnEnable);
        if (cref) QueueStart(c);
    }
}

void Engine::OnEnabledChanged(Component& c) {
    Object& o = *c.object_;
    // A component not yet awake needs nothing here, since Wake reads enabled_ when its turn comes.
    if (!o.activeInHierarchy_ || !c.awoken_ || o.destroyRequested_) return;
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        Ref<Component> cref(&c);
        Guard(c, "OnEnable", &Component::OnEnable);
        if (cref) QueueStart(c);
    } else if (!c.enabled_ && c.enableCalled_) {
        c.enableCalled_ = false;
        Guard(c, "OnDisable", &Component::OnDisable);
    }
}

void Engine::QueueStart(Component& c) {
    // Enabled, disabled and enabled again before the next pass, a component still has one entry
    // and gets one Start.
    if (c.started_ || c.inStartQueue_) return;
    c.inStartQueue_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
    // Starts may create objects whose starts join the queue; those run in this pass too.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the checks: a component found disabled here leaves the queue, and its
        // next OnEnable must be able to queue it again.
        c->inStartQueue_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || c->object_->destroyRequested_) continue;
        c->started_ = true;
        // Noted here but joined to the phase lists after the loop, once the Starts of this pass
        // have run.
        joined_.push_back(c);
        Guard(*c, "Start", &Component::Start);
    }
    startQueue_.clear();
    JoinPhases();
}

// A throw ends that one hook and is logged as type and phase, such as "Door.Start". Callers set
// their flags before calling, so a hook that threw counts as called and is not tried again.
void Engine::Guard(Component& c, const char* phase, void (Component::*hook)()) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        log_.Exception(e.what(), c.type().name + "." + phase);
    } catch (...) {
        log_.Exception("unknown exception", c.type().name + "." + phase);
    }
}

}  // namespace eng
