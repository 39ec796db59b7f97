/*
 * Keeps the tree of objects, takes their components through wake, enable, start, phase calls and
 * destroy, and drives this from Frame. New or changed objects pass through OnActivityChanged to
 * Wake, which queues starts; RunStarts then joins the started components to the phase lists. Hooks
 * may create, disable or destroy objects while these lists are being walked, so destroys are
 * normally queued, removed entries stay as null holes until Compact, and weak references are
 * tested again after calls. Cancelled timers and stopped routines are likewise only marked, and
 * dropped by RunTimers and RunRoutines.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace eng {

namespace {
// Puts the later timer lower in the heap: the standard heap functions keep the greatest element in
// front, and here the earliest must be there. Equal due times fall back to the sequence number, so
// of two timers due at 2.0, seq 5 fires before seq 9.
bool TimerLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}

void CollectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (auto& ch : o.children())
        CollectSubtree(*ch, out);
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    // The engine's resume loop logs it; the routine ends here.
    kind = WaitKind::None;
    // An exception that leaves this function counts as final suspension, so the handle then
    // reports done and Resume marks the entry as stopped. The frame itself still has to be
    // destroyed.
    std::rethrow_exception(std::current_exception());
}

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
    if (config_.logToStderr) log_.AddSink(std::make_shared<StderrSink>());
}

Engine::~Engine() {
    // Coroutine frames go first, so that their locals are released while the objects and services
    // they may refer to still exist.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    timers_.clear();
    // Loops because an OnDestroy hook can create new roots; each pass tears down and frees the
    // roots present, then looks again. Services are cleared after that, so these hooks can still
    // use them.
    while (!roots_.empty()) {
        std::vector<Object*> all;
        for (auto& r : roots_)
            all.push_back(r.get());
        for (Object* o : all)
            Teardown(*o);
        Release(all);
    }
    services_.clear();
}

Application& Engine::app() const {
    if (!app_) throw std::logic_error("the engine has no application services");
    return *app_;
}

void Engine::AddSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(System* system) {
    std::erase(systems_, system);
}

// ---- objects ----------------------------------------------------------------------------------------

Object* Engine::CreateObject(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(std::move(name));
    return Adopt(std::move(obj), parent);
}

// Builds the whole clone detached from the engine, then lets Adopt register it and start its
// lifecycle. The liveness map is filled for every object and component before any copying, so it
// is complete whichever node is copied first.
Object* Engine::Instantiate(const Object& original, Object* parent) {
    CloneMap map;
    std::vector<Object*> nodes;
    CollectSubtree(const_cast<Object&>(original), nodes);
    for (Object* n : nodes) {
        map.map[n->liveness().get()] = std::make_shared<Liveness>();
        for (auto& c : n->components())
            map.map[c->liveness().get()] = std::make_shared<Liveness>();
    }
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
            // A type with neither a clone nor a create function leaves its component out of the
            // copy.
            if (cc) dst->AttachComponent(std::move(cc), type);
        }
        for (auto& ch : src.children()) {
            auto cch = copy(*ch);
            // Children are linked by hand, since only the root of the finished clone goes through
            // Adopt.
            cch->parent_ = dst.get();
            dst->children_.push_back(std::move(cch));
        }
        return dst;
    };
    std::unique_ptr<Object> clone;
    try {
        clone = copy(original);
    } catch (...) {
        // The active map points to a local variable, so it must be cleared before the exception
        // leaves this function.
        SetActiveCloneMap(nullptr);
        throw;
    }
    SetActiveCloneMap(nullptr);
    return Adopt(std::move(clone), parent);
}

Object* Engine::Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    // The batch holds back Awake and OnEnable until the position and rotation are set, so these
    // hooks see the final pose.
    BeginBatch();
    Object* o = Instantiate(original, parent);
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
    EndBatch();
    return o;
}

void Engine::Track(Component& c) {
    c.listIndex_ = components_.size();
    // The order number stays fixed for the component's life, whereas the list index changes when
    // Compact closes holes.
    c.order_ = ++componentSeq_;
    components_.push_back(&c);
}

// Goes parent first, so within a new tree a parent's components get lower order numbers than its
// children's and come earlier in each phase.
void Engine::Register(Object& o) {
    o.engine_ = this;
    for (auto& c : o.components_)
        Track(*c);
    for (auto& ch : o.children_)
        Register(*ch);
}

// Takes ownership of a tree and puts it under the parent or among the roots. A tree without an
// engine is registered here; one that came from Detach keeps its registrations and order numbers.
// While a batch is open, the activity check waits for EndBatch.
Object* Engine::Adopt(std::unique_ptr<Object> tree, Object* parent) {
    Object* raw = tree.get();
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

// Looks among the roots only and returns null for an object below a parent. The components stay
// registered, so Adopt can put the same tree back.
std::unique_ptr<Object> Engine::Detach(Object& object) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == &object) {
            auto self = std::move(*it);
            roots_.erase(it);
            return self;
        }
    return nullptr;
}

// Only the outermost call does the work: at depth 2 the first call leaves 1 and returns. A call
// without an open batch does nothing.
void Engine::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Moved out first, because the hooks run below may open a batch of their own and add to the
    // list.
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

// Marks the subtree now and leaves the freeing to ProcessDestroys, so code still running on these
// objects keeps valid pointers until then. The mark makes phase calls and wakes pass them over and
// turns a repeated request into an early return.
void Engine::Destroy(Object* object) {
    if (!object || object->engine_ != this || object->destroyRequested_) return;
    std::vector<Object*> nodes;
    CollectSubtree(*object, nodes);
    for (Object* n : nodes)
        n->destroyRequested_ = true;
    // The request comes from an Awake inside this very subtree; Teardown will then run neither
    // OnDisable nor OnDestroy for it.
    if (waking_ && waking_->transform().IsChildOf(object->transform())) silentDestroys_.push_back(object);
    destroyQueue_.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->object_ || component->object_->engine_ != this) return;
    // Queuing a component twice has a single effect: the first entry frees it and the second then
    // reads empty.
    componentDestroyQueue_.emplace_back(component);
}

// The flag is stored on the root alone, so marking a child keeps its whole tree.
// SurvivesSceneChange climbs to the root to read it.
void Engine::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    object->transform().root().object().survivesSceneChange_ = true;
}

bool Engine::SurvivesSceneChange(const Object& object) const {
    const Object* o = &object;
    while (o->parent_)
        o = o->parent_;
    return o->survivesSceneChange_;
}

void Engine::DestroySceneObjects() {
    // Collected before any teardown, because destroy hooks may add roots and so reallocate the
    // list being walked.
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (!r->survivesSceneChange_ && !r->dying_) doomed.push_back(r.get());
    for (Object* o : doomed)
        Teardown(*o);
    Release(doomed);
}

// Frees the object before returning, unlike Destroy, so the caller must not use it or its
// components afterwards.
void Engine::DestroyNow(Object& object) {
    Teardown(object);
    Release({&object});
}

// Ends the life of a subtree without freeing it: flags the nodes, runs the closing hooks, then
// takes the components out of the engine's lists. Release has to follow to free the memory. A
// second call on the same object returns at once.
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
            for (std::size_t i = 0; i < n->components_.size(); ++i) {
                // Fetched by index on each pass, since a hook may attach a component and make the
                // vector move its storage.
                Component& comp = *n->components_[i];
                if (comp.enableCalled_) {
                    comp.enableCalled_ = false;
                    Guard(comp, "OnDisable", &Component::OnDisable);
                }
                // A component that never woke gets no OnDestroy, so the hook can rely on Awake
                // having been called.
                if (comp.awoken_) Guard(comp, "OnDestroy", &Component::OnDestroy);
            }
    for (Object* n : nodes)
        Unregister(*n);
    if (silent) std::erase(silentDestroys_, &object);
}

// Frees dying objects with one sweep per owning list instead of one search per object: a hundred
// doomed children of one parent cost a single walk. The sweeping_ flag keeps a parent from being
// listed twice, and a dying parent is passed over because its children go with it.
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
    // Packs the survivors to the front in their old order: A, dying B, C becomes A, C with kept at
    // 2. The dying ones move to freed, so no destructor runs while the list is incomplete.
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

// Leaves null holes instead of shifting the list, which keeps the other components' indices right
// until Compact renumbers them.
void Engine::Unregister(Object& o) {
    for (auto& c : o.components_) {
        if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c.get()) {
            components_[c->listIndex_] = nullptr;
            ++removedComponents_;
        }
        LeavePhases(*c);
    }
}

// Repeats until both queues stay empty, because closing hooks may request more destroys. Each
// queue is moved out before it is worked through, so new requests gather for the next round.
void Engine::ProcessDestroys() {
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            Object& o = *c->object_;
            if (c->routineCount_ > 0) StopRoutines(*c, {}, {}, true);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                Guard(*c, "OnDisable", &Component::OnDisable);
            }
            if (c->awoken_) Guard(*c, "OnDestroy", &Component::OnDestroy);
            if (c->listIndex_ < components_.size() && components_[c->listIndex_] == c) {
                components_[c->listIndex_] = nullptr;
                ++removedComponents_;
            }
            LeavePhases(*c);
            // This frees the component, so it has to come after its entries in the engine's lists
            // are cleared.
            std::erase_if(o.components_, [&](const auto& p) { return p.get() == c; });
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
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

// Closes the null holes and renumbers what is left, so that each stored index matches its slot
// again: A, null, C becomes A, C and C's index drops from 2 to 1. No list may be in the middle of
// a walk when this runs.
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
    removedComponents_ = 0;
}

// ---- per-phase call lists ---------------------------------------------------------------------------

namespace {
constexpr std::uint8_t kPhaseHooks[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
}

// Adds the components that have just started to the list of each phase whose hook their type has,
// keeping every list in creation order. New components usually have the highest order numbers, so
// appending is enough; only an older late starter needs the merge.
void Engine::JoinPhases() {
    std::erase(joined_, nullptr);
    if (joined_.empty()) return;
    auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
    std::sort(joined_.begin(), joined_.end(), byOrder);
    for (int k = 0; k < 3; ++k) {
        Phase& ph = phases_[k];
        std::size_t firstNew = ph.calls.size();
        for (Component* c : joined_)
            if (c->type_->hooks & kPhaseHooks[k]) ph.calls.push_back(c);
        if (ph.calls.size() == firstNew) continue;
        Component* last = nullptr;
        // Steps back over holes to the last live entry, the one the first new component is
        // compared with.
        for (std::size_t i = firstNew; i-- > 0 && !last;)
            last = ph.calls[i];
        std::size_t from = firstNew;
        if (last && byOrder(ph.calls[firstNew], last)) {
            // An older component that started late: merge it into its place.
            auto begin = ph.calls.begin();
            // Holes must go before the merge, whose comparison reads the order through every
            // pointer. Live orders 1, 4, 7 with new ones 3, 9 then give 1, 3, 4, 7, 9.
            auto oldEnd = std::remove(begin, begin + static_cast<std::ptrdiff_t>(firstNew), nullptr);
            auto mid = oldEnd;
            oldEnd = std::move(begin + static_cast<std::ptrdiff_t>(firstNew), ph.calls.end(), oldEnd);
            ph.calls.erase(oldEnd, ph.calls.end());
            std::inplace_merge(ph.calls.begin(), mid, ph.calls.end(), byOrder);
            ph.removed = 0;
            // The merge may have shifted any entry, so the whole list is renumbered and not just
            // its new tail.
            from = 0;
        }
        for (std::size_t i = from; i < ph.calls.size(); ++i)
            ph.calls[i]->phaseIndex_[k] = static_cast<std::uint32_t>(i);
    }
    joined_.clear();
}

void Engine::LeavePhases(Component& c) {
    for (int k = 0; k < 3; ++k) {
        std::uint32_t i = c.phaseIndex_[k];
        Phase& ph = phases_[k];
        if (i < ph.calls.size() && ph.calls[i] == &c) {
            ph.calls[i] = nullptr;
            ++ph.removed;
        }
        c.phaseIndex_[k] = UINT32_MAX;
    }
    // A component removed after its Start but before JoinPhases still stands in joined_; clearing
    // it there keeps a freed pointer out of the phase lists.
    if (c.started_ && !joined_.empty())
        std::replace(joined_.begin(), joined_.end(), &c, static_cast<Component*>(nullptr));
}

// Conditions are read just before each call, so a component that an earlier one disabled or
// destroyed in this pass is skipped. Removals during the pass leave null entries, which keeps the
// index valid.
void Engine::RunPhase(int phase, const char* name, void (Component::*hook)()) {
    const std::vector<Component*>& calls = phases_[phase].calls;
    const std::size_t n = calls.size();  // components that start meanwhile wait for the next pass
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = calls[i];
        if (c && c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->destroyRequested_)
            Guard(*c, name, hook);
    }
}

// ---- transform watches -------------------------------------------------------------------------------

void Engine::Watch(Object& object, TransformWatch* watch) {
    Transform& t = object.transform_;
    if (t.watch_ == watch) return;
    // The replaced watch must leave the changed list, or its pointer would still be handed out.
    // Its slot is nulled rather than erased because the other watches remember their positions.
    if (TransformWatch* old = t.watch_;
        old && old->listed < changedWatches_.size() && changedWatches_[old->listed] == old) {
        changedWatches_[old->listed] = nullptr;
        old->listed = TransformWatch::kNotListed;
    }
    t.watch_ = watch;
    if (!watch) return;
    watch->transform = &t;
    // A new watch is listed with all three changes set, so its first report covers the full state.
    ListWatch(*watch, TransformWatch::Moved | TransformWatch::Reparented | TransformWatch::Relayered);
}

// Changes add up while the watch stays listed once: a move followed by a reparenting gives one
// entry with both bits.
void Engine::ListWatch(TransformWatch& w, std::uint8_t change) {
    w.changes |= change;
    if (w.listed != TransformWatch::kNotListed) return;
    w.listed = static_cast<std::uint32_t>(changedWatches_.size());
    changedWatches_.push_back(&w);
}

// Hands the list over by swapping, so the caller's storage is reused. Entries may be null, and the
// change bits are left as they are for the caller.
void Engine::TakeChangedWatches(std::vector<TransformWatch*>& out) {
    out.clear();
    out.swap(changedWatches_);
    for (TransformWatch* w : out)
        if (w) {
            w->listed = TransformWatch::kNotListed;
            w->transform->World();  // fresh again, so that its next change lists it
        }
}

// Matches the part before the first slash against root names and the rest below that root:
// "Menu/Panel/Title" looks for "Panel/Title" under "Menu". Roots may share a name, so a failed
// match moves on to the next one.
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

// Returns the earliest registered match, derived types included. The object's activity counts
// here, but not whether the component itself is enabled.
Component* Engine::FindComponent(const TypeInfo& type, bool includeInactive) const {
    for (Component* c : components_)
        if (c && c->type_ && c->type_->IsA(type) && !c->object_->destroyRequested_ &&
            (includeInactive || c->object_->activeInHierarchy_))
            return c;
    return nullptr;
}

// ---- activity and lifecycle -------------------------------------------------------------------------

void Engine::OnActivityChanged(Object& o) {
    if (o.engine_ != this) return;
    if (batchDepth_ > 0) {
        batchPending_.emplace_back(&o);
        return;
    }
    // A root counts as having an active parent. Only a difference between the wanted and the
    // stored state leads to hooks, so repeated calls change nothing.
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
    std::function<void(Object&)> mark = [&](Object& o) {
        if (!o.activeSelf_ || o.activeInHierarchy_ || o.destroyRequested_) return;
        o.activeInHierarchy_ = true;
        woken.push_back(&o);
        for (auto& ch : o.children_)
            mark(*ch);
    };
    mark(root);
    // Held as weak references, because a hook may free objects that are still waiting in this
    // list.
    std::vector<Ref<Object>> refs(woken.begin(), woken.end());
    // A subtree destroyed while an object above it wakes gets no calls.
    for (auto& ref : refs)
        if (Object* o = ref.get(); o && o->activeInHierarchy_ && !o->destroyRequested_) Wake(*o);
}

// Runs Awake and then OnEnable for one component before going on to the next. The flags let it be
// called again on an active object, where it handles just the components that still lack a call.
void Engine::Wake(Object& o) {
    Ref<Object> self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        Ref<Component> cref(&c);
        if (!c.awoken_) {
            c.awoken_ = true;
            const Object* outer = waking_;
            // An Awake may create and wake another object, so the outer value is saved and put
            // back. Destroy reads it to spot a subtree that is destroyed from its own Awake.
            waking_ = &o;
            Guard(c, "Awake", &Component::Awake);
            waking_ = outer;
        }
        // The hook may have freed the object or the component, so both references are tested
        // before any member is read.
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

// Clears the flag on the whole subtree before the first hook, so each OnDisable starts from a
// consistent state. Routines are stopped for disabled components too.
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
        // Activity is read again because an earlier OnDisable may have switched the object back
        // on.
        if (c->enableCalled_ && !c->object_->activeInHierarchy_) {
            c->enableCalled_ = false;
            Guard(*c, "OnDisable", &Component::OnDisable);
        }
    }
}

// Does for a single component what Wake does for an object. On an inactive object it only
// registers the component, and a later Wake finds awoken_ unset and catches up.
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

// Compares the enabled flag with enableCalled_, which keeps OnEnable and OnDisable in pairs.
// Before Awake nothing runs, as Wake reads the flag when its turn comes.
void Engine::OnEnabledChanged(Component& c) {
    Object& o = *c.object_;
    if (!o.activeInHierarchy_ || !c.awoken_ || o.destroyRequested_) return;
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        Ref<Component> cref(&c);
        Guard(c, "OnEnable", &Component::OnEnable);
        if (cref) QueueStart(c);
    } else if (!c.enabled_ && c.enableCalled_) {
        // Cleared before the hook, so that a SetEnabled(true) inside OnDisable finds the pair
        // closed and can run OnEnable.
        c.enableCalled_ = false;
        Guard(c, "OnDisable", &Component::OnDisable);
    }
}

void Engine::QueueStart(Component& c) {
    if (c.started_ || c.inStartQueue_) return;
    c.inStartQueue_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::RunStarts() {
    // Starts may create objects whose starts join the queue; those run in this pass too.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared even when the component is skipped below, so that its next OnEnable can queue it
        // again.
        c->inStartQueue_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || c->object_->destroyRequested_) continue;
        // Flag and list entry come before the call, since Start may free the component and c must
        // not be read after that. LeavePhases needs both to find and clear the entry.
        c->started_ = true;
        joined_.push_back(c);
        Guard(*c, "Start", &Component::Start);
    }
    startQueue_.clear();
    JoinPhases();
}

// Keeps an exception in one hook from ending the frame. It is logged under the type and phase,
// such as "Player.Update", and the caller carries on.
void Engine::Guard(Component& c, const char* phase, void (Component::*hook)()) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        log_.Exception(e.what(), c.type().name + "." + phase);
    } catch (...) {
        log_.Exception("unknown exception", c.type().name + "." + phase);
    }
}

// ---- timed calls ------------------------------------------------------------------------------------

void Engine::ScheduleInvoke(Component& c, std::string_view name, float delay, float interval) {
    // A negative delay counts as 0. The raw pointer serves to compare owners, while the weak
    // reference tells whether the component still exists.
    timers_.push_back({time_.time_ + std::max(0.0f, delay), timerSeq_++, Ref<Component>(&c), &c,
                       std::string(name), interval});
    std::push_heap(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return TimerLater(a, b); });
}

// Only sets a flag, as erasing from the middle would break the heap; RunTimers drops the timer
// when it reaches the front. Testing the target keeps timers of a freed component from matching a
// new one at the same address.
void Engine::CancelInvokes(const Component& c, std::string_view name, bool all) {
    for (auto& t : timers_)
        if (t.owner == &c && t.target && (all || t.name == name)) t.cancelled = true;
}

bool Engine::HasInvoke(const Component& c, std::string_view name, bool any) const {
    for (auto& t : timers_)
        if (t.owner == &c && t.target && !t.cancelled && (any || t.name == name)) return true;
    return false;
}

void Engine::RunTimers() {
    auto later = [](auto& a, auto& b) { return TimerLater(a, b); };
    std::uint64_t seqLimit = timerSeq_;  // calls scheduled while firing wait for the next frame
    std::vector<Timer> deferred;
    while (!timers_.empty() && timers_.front().due <= time_.time_ + 1e-9) {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        Timer t = std::move(timers_.back());
        timers_.pop_back();
        if (t.cancelled) continue;
        Component* c = t.target.get();
        if (!c) continue;
        if (t.seq >= seqLimit) {
            deferred.push_back(std::move(t));
            continue;
        }
        if (t.interval > 0) {
            Timer next = t;
            next.due += t.interval;  // keep the remainder: no drift
            next.seq = timerSeq_++;
            // Set aside until the loop is over, so a repeating call fires at most once per frame
            // even if its interval is shorter. Due at 1.0 with interval 0.5, it is next due at 1.5
            // although the frame came at 1.03.
            deferred.push_back(std::move(next));
        }
        bool ok = false;
        try {
            ok = c->CallOp(t.name);
        } catch (const std::exception& e) {
            log_.Exception(e.what(), c->type().name + "." + t.name);
            // An operation that threw does exist, so the message about a missing one is
            // suppressed.
            ok = true;
        }
        if (!ok) log_.Error("Invoke: " + c->type().name + " has no operation \"" + t.name + "\"");
    }
    for (auto& t : deferred) {
        timers_.push_back(std::move(t));
        std::push_heap(timers_.begin(), timers_.end(), later);
    }
}

// ---- routines ---------------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& c, Routine routine, std::string name) {
    // Ownership of the coroutine frame passes to this function, so each way out must either
    // destroy the handle or have stored it in routines_.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineEntry entry{++routineSeq_, Ref<Component>(&c), &c, std::move(name), h};
    if (!c.object_->activeInHierarchy_) {
        log_.Warning("StartCoroutine on inactive object " + c.object_->name + " ignored");
        h.destroy();
        return {};
    }
    ++c.routineCount_;
    routines_.push_back(std::move(entry));
    std::size_t idx = routines_.size() - 1;
    std::uint64_t id = routines_[idx].id;
    // A routine that finished or was stopped before its first wait gives the caller an empty
    // handle; RunRoutines clears its entry later.
    if (!Resume(routines_[idx])) return {};
    return {id};
}

bool Engine::Resume(RoutineEntry& r) {
    // Resuming may start routines and grow routines_: keep the handle, not the reference.
    Routine::Handle h = r.handle;
    std::uint64_t id = r.id;
    try {
        h.resume();
    } catch (const std::exception& e) {
        log_.Exception(e.what(), "routine " + r.name);
    } catch (...) {
        log_.Exception("unknown exception", "routine " + r.name);
    }
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& e) { return e.id == id; });
    if (it == routines_.end()) return false;
    // The entry is only marked here. RunRoutines destroys frames after its loop, so the entries it
    // is walking keep their places.
    if (h.done() || h.promise().kind == Routine::WaitKind::None || it->stopped) {
        it->stopped = true;
        return false;
    }
    Arm(*it);
    return true;
}

// Fixes the end of a wait once: at time 10.0 a wait of 2.5 ends at 12.5, and begun keeps a later
// call from moving it. Scaled waits follow the time scale, real ones do not.
void Engine::Arm(RoutineEntry& r) {
    auto& p = r.handle.promise();
    if (p.begun) return;
    p.begun = true;
    p.frame = time_.frameCount_;
    if (p.kind == Routine::WaitKind::Scaled) p.until = time_.time_ + p.seconds;
    if (p.kind == Routine::WaitKind::Real) p.until = time_.unscaledTime_ + p.seconds;
}

bool Engine::Ready(const RoutineEntry& r) const {
    const auto& p = r.handle.promise();
    if (p.frame >= time_.frameCount_) return false;  // never twice in the frame it waited in
    switch (p.kind) {
        case Routine::WaitKind::Scaled:
            // The small tolerance absorbs rounding in the summed frame times, which could
            // otherwise delay the routine by a frame.
            return time_.time_ + 1e-9 >= p.until;
        case Routine::WaitKind::Real:
            return time_.unscaledTime_ + 1e-9 >= p.until;
        case Routine::WaitKind::Frame:
            return true;
        case Routine::WaitKind::Condition:
            return !p.condition || p.condition();
        case Routine::WaitKind::None:
            return false;
    }
    return false;
}

// Marks entries without destroying them, because a routine may stop itself while its own frame is
// running. Resume sees the mark once control returns.
void Engine::StopRoutines(const Component& c, RoutineHandle handle, std::string_view name, bool all) {
    for (auto& r : routines_) {
        if (r.stopped || r.ownerId != &c) continue;
        if (all || (handle && r.id == handle.id) || (!handle && !name.empty() && r.name == name))
            r.stopped = true;
    }
}

void Engine::RunRoutines() {
    // Routines started during the loop have already run to their first wait, so they get their
    // next turn in the next frame.
    std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (r.stopped) continue;
        if (!r.owner) {
            r.stopped = true;
            continue;
        }
        bool ready = false;
        try {
            ready = Ready(r);
        } catch (const std::exception& e) {
            log_.Exception(e.what(), "routine " + r.name + " condition");
            r.stopped = true;
        }
        if (ready) Resume(routines_[i]);
    }
    for (auto& r : routines_)
        if (r.stopped) {
            // The count drops only here, when the entry really goes, and only if the owner still
            // exists.
            if (Component* c = r.owner.get()) --c->routineCount_;
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// ---- the frame --------------------------------------------------------------------------------------

void Engine::Frame(float realDeltaSeconds) {
    // One frame:
    //  1. time advances (frame time capped at 1/3 s; scaled by the time scale); input turns its feed
    //     into this frame's state; systems begin the frame (UI pointer routing)
    //  2. components enabled since the last frame start
    //  3. physics steps of 0.02 s, as many as the accumulated scaled time allows, at most 8: FixedUpdate
    //     calls, then the systems' step (simulation, trigger and collision calls); inside a step the
    //     input's down/up checks cover every change since the last step
    //  4. starts of components made during the steps; Update calls; systems' update (tweens, animators)
    //  5. timed calls, then routines
    //  6. drawn poses shown (interpolated bodies); LateUpdate calls; systems' late update (audio)
    //  7. render; exact poses back
    //  8. end of frame: destroys, end-of-frame tasks (scene switch), systems' end of frame
    float real = std::clamp(realDeltaSeconds, 0.0f, Time::kMaximumDeltaTime);
    time_.frameCount_++;
    time_.unscaledDeltaTime_ = real;
    time_.unscaledTime_ += real;
    float scale = std::max(0.0f, time_.timeScale);
    time_.deltaTime_ = real * scale;
    time_.time_ += time_.deltaTime_;
    time_.accumulator_ += time_.deltaTime_;
    input_.BeginFrame(real);
    for (System* s : systems_)
        s->BeginFrame();

    RunStarts();

    int steps = 0;
    // An accumulated 0.05 s gives two steps of 0.02 s and leaves 0.01 s for the next frame. The
    // tolerance lets a sum that rounding left just short of a step still count.
    while (time_.accumulator_ + 1e-7 >= Time::kFixedDeltaTime && steps < Time::kMaxStepsPerFrame) {
        time_.accumulator_ -= Time::kFixedDeltaTime;
        time_.fixedTime_ += Time::kFixedDeltaTime;
        time_.inFixedStep_ = true;
        input_.BeginPhysicsStep();
        RunPhase(0, "FixedUpdate", &Component::FixedUpdate);
        for (System* s : systems_)
            s->PhysicsStep(Time::kFixedDeltaTime);
        input_.EndPhysicsStep();
        time_.inFixedStep_ = false;
        ++steps;
        RunStarts();
    }
    // At scale 0 no time accumulates, so no step is coming that would use these changes.
    if (scale == 0) input_.DropPhysicsStepChanges();
    // Whole steps beyond the limit are dropped and the fraction kept, so one slow frame does not
    // load the next ones. A frame of 1/3 s uses 0.16 s in 8 steps, and the remaining 0.173 s
    // shrinks to about 0.013 s.
    if (steps == Time::kMaxStepsPerFrame && time_.accumulator_ >= Time::kFixedDeltaTime)
        time_.accumulator_ = std::fmod(time_.accumulator_, static_cast<double>(Time::kFixedDeltaTime));

    RunStarts();
    RunPhase(1, "Update", &Component::Update);
    for (System* s : systems_)
        s->Update();

    RunTimers();
    RunRoutines();

    BeginDrawnPoses();
    RunPhase(2, "LateUpdate", &Component::LateUpdate);
    for (System* s : systems_)
        s->LateUpdate();

    for (System* s : systems_)
        s->Render();
    EndDrawnPoses();

    ProcessDestroys();
    // Moved out before running, so a task added by another task waits for the next frame.
    auto tasks = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& t : tasks)
        t();
    // Carries out the destroys that the tasks requested, before the systems end their frame.
    ProcessDestroys();
    for (System* s : systems_)
        s->EndOfFrame();
    Compact();
}

void Engine::BeginDrawnPoses() {
    for (System* s : systems_)
        s->BeginDrawnPoses();
}

void Engine::EndDrawnPoses() {
    for (System* s : systems_)
        s->EndDrawnPoses();
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        Frame(frameSeconds);
}

void Engine::RunFor(float seconds, float frameSeconds) {
    // The margin keeps rounding from adding an extra frame. Unscaled time is compared, so the time
    // scale has no influence; frameSeconds must be positive, or the loop would never reach its
    // target.
    double target = time_.unscaledTime_ + seconds - 1e-6;
    while (time_.unscaledTime_ < target)
        Frame(frameSeconds);
}

}  // namespace eng
