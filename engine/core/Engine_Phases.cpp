// The per-phase call lists: the started components whose type has FixedUpdate, Update or LateUpdate,
// in creation order.
#include <algorithm>
#include <cstdint>

#include "engine/core/Engine.h"

namespace eng {

namespace {
// The position here is also the index into phases_ and phaseIndex_, and the number RunPhase is
// given, so the order must stay in step with all three.
constexpr std::uint8_t kPhaseHooks[3] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
}

void Engine::JoinPhases() {
    // LeavePhases leaves nulls in this list, and the comparison below dereferences its arguments,
    // so they must go before the sort.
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
        // Finds the last live call among the older entries; slots nulled by LeavePhases have no
        // order to compare with.
        Component* last = nullptr;
        for (std::size_t i = firstNew; i-- > 0 && !last;)
            last = ph.calls[i];
        std::size_t from = firstNew;
        if (last && byOrder(ph.calls[firstNew], last)) {
            // An older component that started late: merge it into its place.
            auto begin = ph.calls.begin();
            // Closes the gaps, moves the new calls down behind the old ones and merges the two
            // sorted runs. With orders 2, null, 7 and a new 5, this gives 2, 7, 5 and then 2, 5,
            // 7.
            auto oldEnd = std::remove(begin, begin + static_cast<std::ptrdiff_t>(firstNew), nullptr);
            auto mid = oldEnd;
            oldEnd = std::move(begin + static_cast<std::ptrdiff_t>(firstNew), ph.calls.end(), oldEnd);
            ph.calls.erase(oldEnd, ph.calls.end());
            std::inplace_merge(ph.calls.begin(), mid, ph.calls.end(), byOrder);
            ph.removed = 0;
            // Entries may have shifted anywhere in the list, so every stored index is written
            // again.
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
            // Nulled rather than erased, so that the other components' indices and a running
            // RunPhase loop keep their positions.
            ph.calls[i] = nullptr;
            ++ph.removed;
        }
        c.phaseIndex_[k] = UINT32_MAX;
    }
    // A component still waiting in joined_ would otherwise be added to the lists by the next
    // JoinPhases.
    if (c.started_ && !joined_.empty())
        std::replace(joined_.begin(), joined_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::RunPhase(int phase, const char* name, void (Component::*hook)()) {
    const std::vector<Component*>& calls = phases_[phase].calls;
    const std::size_t n = calls.size();  // components that start meanwhile wait for the next pass
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = calls[i];
        // Tested right before each call, so a hook that disables a later component takes effect
        // within the same pass.
        if (c && c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->destroyRequested_)
            Guard(*c, name, hook);
    }
}

}  // namespace eng
