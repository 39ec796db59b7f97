// Timed calls of operations by name (Invoke, InvokeRepeating), in scaled time.
#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"

namespace eng {

namespace {
// The standard heap functions keep the greatest element in front, so ordering by later puts the
// earliest due timer there. Equal due times fire in the order of their seq.
bool TimerLater(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

void Engine::ScheduleInvoke(Component& c, std::string_view name, float delay, float interval) {
    // A negative delay counts as zero.
    timers_.push_back({time_.time_ + std::max(0.0f, delay), timerSeq_++, Ref<Component>(&c), &c,
                       std::string(name), interval});
    std::push_heap(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return TimerLater(a, b); });
}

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
        // Set aside rather than pushed back, or the loop would pop the same due timer again
        // without end.
        if (t.seq >= seqLimit) {
            deferred.push_back(std::move(t));
            continue;
        }
        if (t.interval > 0) {
            Timer next = t;
            // Due at 1.0 with interval 0.5 and fired at 1.2, it is next due at 1.5, not 1.7. Being
            // deferred, it fires at most once per pass even when several intervals have gone by.
            next.due += t.interval;  // keep the remainder: no drift
            next.seq = timerSeq_++;
            deferred.push_back(std::move(next));
        }
        bool ok = false;
        try {
            ok = c->CallOp(t.name);
        } catch (const std::exception& e) {
            log_.Exception(e.what(), c->type().name + "." + t.name);
            // The operation exists but threw, so the missing-operation error below must not be
            // logged as well.
            ok = true;
        }
        if (!ok) log_.Error("Invoke: " + c->type().name + " has no operation \"" + t.name + "\"");
    }
    for (auto& t : deferred) {
        timers_.push_back(std::move(t));
        std::push_heap(timers_.begin(), timers_.end(), later);
    }
}

}  // namespace eng
