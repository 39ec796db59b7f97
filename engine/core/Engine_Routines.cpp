// Routines: coroutines of a component, resumed once a frame when what they wait for is there.
#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"

namespace eng {

void Routine::promise_type::unhandled_exception() {
    // The engine's resume loop logs it; the routine ends here.
    kind = WaitKind::None;
    // Leaves through h.resume() in Engine::Resume. The coroutine then counts as suspended at its
    // final point, so done() is true there and the entry gets marked as stopped.
    std::rethrow_exception(std::current_exception());
}

// Runs the routine's first step before returning. The handle comes back empty if the routine was
// refused or already ended in that step.
RoutineHandle Engine::StartRoutine(Component& c, Routine routine, std::string name) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineEntry entry{++routineSeq_, Ref<Component>(&c), &c, std::move(name), h};
    if (!c.object_->activeInHierarchy_) {
        log_.Warning("StartCoroutine on inactive object " + c.object_->name + " ignored");
        // Release handed the coroutine frame over and no entry will own it, so it is destroyed
        // here.
        h.destroy();
        return {};
    }
    // Balanced by the decrement in RunRoutines when the entry is swept.
    ++c.routineCount_;
    routines_.push_back(std::move(entry));
    std::size_t idx = routines_.size() - 1;
    std::uint64_t id = routines_[idx].id;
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
    // Looked up again by id because the vector may have reallocated during the resume. The handle
    // is touched only once the entry is known to exist still.
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& e) { return e.id == id; });
    if (it == routines_.end()) return false;
    // The stopped flag covers a routine that was stopped from within its own step.
    if (h.done() || h.promise().kind == Routine::WaitKind::None || it->stopped) {
        it->stopped = true;
        return false;
    }
    Arm(*it);
    return true;
}

void Engine::Arm(RoutineEntry& r) {
    auto& p = r.handle.promise();
    // A wait is armed once, so another call cannot push its deadline back. A scaled wait of 0.5
    // armed at time 10 is due at 10.5.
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
            // The small tolerance keeps rounding in the summed times from costing an extra frame.
            return time_.time_ + 1e-9 >= p.until;
        case Routine::WaitKind::Real:
            return time_.unscaledTime_ + 1e-9 >= p.until;
        case Routine::WaitKind::Frame:
            return true;
        case Routine::WaitKind::Condition:
            // An empty condition counts as met.
            return !p.condition || p.condition();
        case Routine::WaitKind::None:
            return false;
    }
    return false;
}

// Only marks entries; RunRoutines frees them later, so a routine may stop itself while it runs. A
// valid handle takes precedence over the name, and with neither of them nor all set nothing
// matches.
void Engine::StopRoutines(const Component& c, RoutineHandle handle, std::string_view name, bool all) {
    for (auto& r : routines_) {
        if (r.stopped || r.ownerId != &c) continue;
        if (all || (handle && r.id == handle.id) || (!handle && !name.empty() && r.name == name))
            r.stopped = true;
    }
}

void Engine::RunRoutines() {
    // Routines started during this pass already ran their first step in StartRoutine and are not
    // visited until the next pass.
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
        // Indexed afresh, since evaluating a condition may have grown the vector.
        if (ready) Resume(routines_[i]);
    }
    // Frames are destroyed only after the loop, when none of this pass's resumes is still on the
    // stack.
    for (auto& r : routines_)
        if (r.stopped) {
            if (Component* c = r.owner.get()) --c->routineCount_;
            r.handle.destroy();
            r.handle = {};
        }
    // The handle cleared above is what marks an entry for removal.
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

}  // namespace eng
