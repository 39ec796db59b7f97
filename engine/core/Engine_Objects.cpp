// Objects: creating, copying and adopting trees, batches, lookups by path and type, and destroys (asked
// for at once, carried out at the end of the frame).
#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"

namespace eng {

namespace {
// Lists a parent before its children, depth first.
void CollectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (auto& ch : o.children())
        CollectSubtree(*ch, out);
}
}  // namespace

Object* Engine::CreateObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(std::move(name));
    return Adopt(std::move(obj), parent);
}

// Works in two passes. The first makes a new Liveness for each object and component of the
// original, the second copies the tree with that map active. Filling the map first means a handle
// to a node copied later already finds its counterpart. An object with two components and a child
// with one gives five entries.
Object* Engine::Instantiate(const Object& original, Object* parent) {
    CloneMap map;
    std::vector<Object*> nodes;
    CollectSubtree(const_cast<Object&>(original), nodes);
    for (Object* n : nodes) {
        map.map[n->liveness().get()] = std::make_shared<Liveness>();
        for (auto& c : n->components())
            map.map[c->liveness().get()] = std::make_shared<Liveness>();
    }
    // The map lives on this stack frame, so the pointer to it must be cleared on both ways out,
    // the throwing one included.
    SetActiveCloneMap(&map);
    std::function<std::unique_ptr<Object>(const Object&)> copy = [&](const Object& src) {
        auto dst = std::make_unique<Object>(src, Object::ShallowCopy{});
        for (auto& c : src.components()) {
            const TypeInfo& type = c->type();
            std::unique_ptr<Component> cc;
            if (type.clone)
                cc = type.clone(*c);
            else if (type.create) {
                log_.Warning("Instantiate: " + type.name + " cannot be copied; a fresh one is used");
                cc = type.create();
            }
            // A type with neither clone nor create yields nothing and is left out of the copy.
            if (cc) dst->AttachComponent(std::move(cc), type);
        }
        for (auto& ch : src.children()) {
            auto cch = copy(*ch);
            // Linked by hand, without the engine: the copy stays unregistered and gets no hooks
            // until Adopt takes the finished tree.
            cch->parent_ = dst.get();
            dst->children_.push_back(std::move(cch));
        }
        return dst;
    };
    std::unique_ptr<Object> clone;
    try {
        clone = copy(original);
    } catch (...) {
        SetActiveCloneMap(nullptr);
        throw;
    }
    SetActiveCloneMap(nullptr);
    return Adopt(std::move(clone), parent);
}

Object* Engine::Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    // The batch holds back Awake until the pose is set, so hooks see the final position and
    // rotation. Inside an outer batch the wake waits for that one to close.
    BeginBatch();
    Object* o = Instantiate(original, parent);
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    EndBatch();
    return o;
}

// Stores the component's slots in both lists so that Untrack finds them without a search. order_
// counts up from 1 and is not rewritten by Compact, unlike the slots, so it can compare components
// across type lists.
void Engine::Track(Component& c) {
    c.listIndex_ = components_.size();
    c.order_ = ++componentSeq_;
    components_.push_back(&c);
    if (c.type_) {
        std::vector<Component*>& list = byType_[c.type_];
        c.typeIndex_ = list.size();
        list.push_back(&c);
    }
}

void Engine::Register(Object& o) {
    o.engine_ = this;
    // An object's own components come before those of its children, which gives the lists document
    // order.
    for (auto& c : o.components_)
        Track(*c);
    for (auto& ch : o.children_)
        Register(*ch);
}

// Links the tree first, then registers it, and settles activity last, because OnActivityChanged
// reads the parent's state and may run hooks that search the engine's lists.
Object* Engine::Adopt(std::unique_ptr<Object> tree, Object* parent) {
    Object* raw = tree.get();
    // A tree that already has an engine is in the lists; registering it again would enter its
    // components twice.
    bool fresh = raw->engine_ == nullptr;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(tree));
    } else {
        raw->parent_ = nullptr;
        roots_.push_back(std::move(tree));
    }
    raw->transform_.Reparented();
    if (fresh) Register(*raw);
    if (batchDepth_ > 0)
        batchPending_.emplace_back(raw);
    else
        OnActivityChanged(*raw);
    return raw;
}

// Hands over ownership of a root and returns null for an object that has a parent. The engine's
// component lists are left as they are.
std::unique_ptr<Object> Engine::Detach(Object& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &object) {
            auto self = std::move(*it);
            roots_.erase(it);
            return self;
        }
    return nullptr;
}

void Engine::EndBatch() {
    // Closing with no batch open does nothing. With two open, the first close brings the depth to
    // 1 and returns; the second reaches 0 and wakes what waited.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Moved out first, since a hook woken below may open a batch of its own and fill batchPending_
    // again.
    auto pending = std::move(batchPending_);
    batchPending_.clear();
    for (auto& ref : pending) {
        Object* o = ref.get();
        if (!o) continue;
        if (o->activeInHierarchy_)
            Wake(*o);  // already active: wake and enable what was added to it
        else
            OnActivityChanged(*o);
    }
}

// Flags the whole subtree at once, so searches and RunStarts pass it over for the rest of the
// frame, while hooks and freeing wait for ProcessDestroys. The flag also keeps an object from
// being queued twice.
void Engine::Destroy(Object* object) {
    if (!object || object->engine_ != this || object->destroyRequested_) return;
    std::vector<Object*> nodes;
    CollectSubtree(*object, nodes);
    for (Object* n : nodes)
        n->destroyRequested_ = true;
    // Destroyed from an Awake running beneath it: Teardown will then skip OnDisable and OnDestroy
    // for the whole subtree.
    if (waking_ && waking_->transform().IsChildOf(object->transform())) silentDestroys_.push_back(object);
    destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->object_ || component->object_->engine_ != this) return;
    // Nothing is flagged, so the component may be queued twice; the second handle reads empty once
    // the first has freed it.
    componentDestroyQueue_.emplace_back(component);
}

void Engine::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    // The mark goes on the root, where SurvivesSceneChange and DestroySceneObjects look for it.
    object->transform().root().object().survivesSceneChange_ = true;
}

bool Engine::SurvivesSceneChange(const Object& object) const {
    const Object* o = &object;
    while (o->parent_)
        o = o->parent_;
    return o->survivesSceneChange_;
}

void Engine::DestroySceneObjects() {
    // Collected before any hook runs, because a hook may add roots and upset a loop over roots_.
    // Roots created by those hooks are not in the list and stay.
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (!r->survivesSceneChange_ && !r->dying_) doomed.push_back(r.get());
    for (Object* o : doomed)
        Teardown(*o);
    Release(doomed);
}

void Engine::DestroyNow(Object& object) {
    Teardown(object);
    Release({&object});
}

// Flags the subtree, runs the leaving hooks, then takes the components out of the lists. It frees
// nothing: the caller must follow with Release. With all flags set before the first hook, a hook
// that calls Destroy on part of this subtree finds it already asked for and changes nothing.
void Engine::Teardown(Object& object) {
    if (object.dying_) return;
    bool silent = std::find(silentDestroys_.begin(), silentDestroys_.end(), &object) != silentDestroys_.end();
    std::vector<Object*> nodes;
    std::function<void(Object&)> collect = [&](Object& o) {
        if (o.dying_) return;  // torn down before, with its own subtree
        o.dying_ = true;
        o.destroyRequested_ = true;
        o.activeInHierarchy_ = false;
        nodes.push_back(&o);
        for (auto& ch : o.children_)
            collect(*ch);
    };
    collect(object);
    // Routines need no stop here: their owner's handle reads empty once it is freed.
    if (!silent)
        for (Object* n : nodes)
            for (std::size_t i = 0; i < n->components_.size(); ++i)
                LeavingCalls(*n->components_[i]);
    for (Object* n : nodes)
        Unregister(*n);
    // Entries are bare addresses; one left behind could silence a later object allocated at the
    // same place.
    if (silent) std::erase(silentDestroys_, &object);
}

// Expects objects already torn down, and picks them out of their parents' lists by dying_. A
// parent that is itself dying is skipped, as its children are freed with it.
void Engine::Release(const std::vector<Object*>& objects) {
    std::vector<std::unique_ptr<Object>> freed;
    std::vector<Object*> parents;
    bool roots = false;
    for (Object* o : objects) {
        Object* p = o->parent_;
        if (!p)
            roots = true;
        else if (!p->dying_ && !p->sweeping_)
            p->sweeping_ = true, parents.push_back(p);
    }
    // Closes the gaps in one pass and keeps the order. With A, B, C and B dying, A stays in slot
    // 0, B moves to freed, C goes to slot 1 and the list shrinks to 2. A thousand doomed children
    // of one parent cost one such pass.
    auto sweep = [&freed](std::vector<std::unique_ptr<Object>>& list) {
        std::size_t kept = 0;
        for (auto& child : list) {
            if (child->dying_)
                freed.push_back(std::move(child));
            else
                list[kept++] = std::move(child);
        }
        list.resize(kept);
    };
    for (Object* p : parents) {
        p->sweeping_ = false;
        sweep(p->children_);
    }
    if (roots) sweep(roots_);
    freed.clear();  // the lists are whole again before anything is destroyed
}

void Engine::Unregister(Object& o) {
    for (auto& c : o.components_)
        Untrack(*c);
}

// Leaves a null instead of erasing, so the other components' stored slots and any loop under way
// stay valid until Compact. The check that the slot still holds this component makes a second call
// harmless to the count.
void Engine::Untrack(Component& c) {
    if (c.listIndex_ < components_.size() && components_[c.listIndex_] == &c) {
        components_[c.listIndex_] = nullptr;
        ++removedComponents_;
        if (c.type_) {
            auto it = byType_.find(c.type_);
            if (it != byType_.end() && c.typeIndex_ < it->second.size() && it->second[c.typeIndex_] == &c)
                it->second[c.typeIndex_] = nullptr;
        }
    }
    LeavePhases(c);
}

void Engine::LeavingCalls(Component& c) {
    if (c.enableCalled_) {
        // Cleared before the hook, so that a component disabling itself in OnDisable does not get
        // the call again.
        c.enableCalled_ = false;
        Guard(c, "OnDisable", &Component::OnDisable);
    }
    // A component whose object was never active has not woken and gets no OnDestroy.
    if (c.awoken_) Guard(c, "OnDestroy", &Component::OnDestroy);
}

void Engine::ProcessDestroys() {
    // Leaving hooks may ask for more destroys, so rounds go on until both queues are empty.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            Object& o = *c->object_;
            if (c->routineCount_ > 0) StopRoutines(*c, {}, {}, true);
            LeavingCalls(*c);
            Untrack(*c);
            // This frees the component, so its hooks and its removal from the lists have to come
            // first.
            std::erase_if(o.components_, [&](const auto& p) { return p.get() == c; });
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        // If a child and then its parent were destroyed in one frame, both land here, the child
        // torn down first. The child is then dropped from the list and freed once, through its
        // parent.
        std::vector<Object*> doomed;
        for (auto& ref : objs)
            if (Object* o = ref.get(); o && !o->dying_) {
                Teardown(*o);
                doomed.push_back(o);
            }
        // A subtree torn down with its ancestor goes with it.
        std::erase_if(doomed, [](Object* o) { return o->parent_ && o->parent_->dying_; });
        Release(doomed);
    }
}

// Closes the gaps and rewrites the stored slots to match: from A, null, C the slot of C goes from
// 2 to 1. Without the rewrite, Untrack would miss the component and leave its pointer in the list.
void Engine::Compact() {
    for (int k = 0; k < 3; ++k) {
        Phase& ph = phases_[k];
        if (ph.removed == 0) continue;
        std::erase(ph.calls, nullptr);
        for (std::size_t i = 0; i < ph.calls.size(); ++i)
            ph.calls[i]->phaseIndex_[k] = static_cast<std::uint32_t>(i);
        ph.removed = 0;
    }
    if (removedComponents_ == 0) return;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->listIndex_ = i;
    for (auto it = byType_.begin(); it != byType_.end();) {
        std::vector<Component*>& list = it->second;
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->typeIndex_ = i;
        it = list.empty() ? byType_.erase(it) : std::next(it);
    }
    removedComponents_ = 0;
}

// Splits at the first slash: "Canvas/MainMenu/PlayButton" looks for a root "Canvas", then for
// "MainMenu/PlayButton" below it. If that fails or the match is inactive, the next root of the
// same name is tried.
Object* Engine::Find(std::string_view path, bool includeInactive) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (auto& r : roots_) {
        if (r->name != first || r->destroyRequested_) continue;
        Transform* t = rest.empty() ? &r->transform() : r->transform().Find(rest);
        if (t && (includeInactive || t->object().activeInHierarchy())) return &t->object();
    }
    return nullptr;
}

const std::vector<Component*>& Engine::ComponentsOfType(const TypeInfo& type) const {
    // Static, so that the reference returned for a type without components outlives the call.
    static const std::vector<Component*> none;
    auto it = byType_.find(&type);
    return it == byType_.end() ? none : it->second;
}

Component* Engine::FindComponent(const TypeInfo& type, bool includeInactive) const {
    // The first in creation order of every type that is one.
    Component* found = nullptr;
    for (const auto& [t, list] : byType_) {
        if (!t->IsA(type)) continue;
        for (Component* c : list)
            if (c && !c->object_->destroyRequested_ && (includeInactive || c->object_->activeInHierarchy_)) {
                // The map has no useful order, so the lists' candidates are compared: with orders
                // 5 and 9 in one list and 3 in another, 3 wins. Within a list the first match is
                // the oldest, hence the break.
                if (!found || c->order_ < found->order_) found = c;
                break;
            }
    }
    return found;
}

}  // namespace eng
