#pragma once
// Plain values shared by the physics components and the world.
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"

namespace eng {

class Collider;
class Rigidbody;
class Object;
class Transform;

// How AddForce and friends treat their vector.
enum class ForceMode {
    Force = 0,           // newtons, spread over the step
    Impulse = 1,         // newton-seconds, at once
    VelocityChange = 2,  // metres a second, at once, whatever the mass
    Acceleration = 5,    // metres a second squared, over the step, whatever the mass
};

// Rigidbody::constraints bits. Position bits are world axes; rotation bits the body's own axes.
enum RigidbodyConstraints : int {
    FreezeNone = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

// What is drawn of a body between physics steps: its last step's pose, or a pose between its last two.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1 };

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// CharacterController::Move result bits.
enum CollisionFlags : int { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    int triangleIndex = -1;
};

struct ContactPoint {
    Vec3 point;
    // Points from the other collider towards the one receiving the event.
    Vec3 normal;
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side, seen from the receiver. Valid during the call only.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Object* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts;
    // Velocity of the other body relative to the receiver's, just before they met.
    Vec3 relativeVelocity;
    // Total impulse of the contact, pointing towards the receiver.
    Vec3 impulse;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    ContactPoint GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace eng
