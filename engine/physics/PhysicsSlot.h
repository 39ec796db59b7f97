#pragma once
// The link from a physics component to the world's own record of it. Copies of a component (prefab
// instances) start unlinked; the world links them when they are enabled.

namespace eng {

class PhysicsWorld;

namespace physics_detail {
struct BodyState;
struct ColliderState;
}  // namespace physics_detail

template <class State>
struct PhysicsSlot {
    PhysicsWorld* world = nullptr;
    State* state = nullptr;
    PhysicsSlot() = default;
    PhysicsSlot(const PhysicsSlot&) {}
    PhysicsSlot& operator=(const PhysicsSlot&) { return *this; }
    void Reset() {
        world = nullptr;
        state = nullptr;
    }
};

}  // namespace eng
