/*
 * Colliders join the physics world when enabled, leave it when disabled or destroyed, and turn
 * their size fields into Bullet shapes at a given scale. CreateShape hands over a new shape, or
 * null when the collider is too small to have volume. ShapeKey packs the fields the shape and its
 * placement depend on into floats, so an edit shows up as a changed key.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

using namespace physics_detail;

namespace {
// Shapes thinner than this have no volume and take no part.
constexpr float kMinSize = 1e-4f;
float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}
}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    return object().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = engine().Get<PhysicsWorld>()) w->AddCollider(*this);
}

// Goes through the slot and not the engine, so it reaches the world that took the collider in, and
// does nothing if none did.
void Collider::OnDisable() {
    if (slot_.world) slot_.world->RemoveCollider(*this);
}

// After OnDisable the slot is already empty. A collider still linked here leaves without
// announcing its exits.
Collider::~Collider() {
    if (slot_.world) slot_.world->RemoveCollider(*this, false);
}

btCollisionShape* BoxCollider::CreateShape(Vec3 s, bool) const {
    btVector3 half(std::abs(size.x * s.x) * 0.5f, std::abs(size.y * s.y) * 0.5f,
                   std::abs(size.z * s.z) * 0.5f);
    // The half extents are held against half of kMinSize, so a single flat side, say size.y = 0,
    // is enough to give no shape.
    if (half[half.minAxis()] < kMinSize * 0.5f) return nullptr;
    auto* shape = new btBoxShape(half);
    // Bullet's margin sits inside boxes; keep it small for thin boxes.
    shape->setMargin(std::min(0.04f, half[half.minAxis()] * 0.2f));
    return shape;
}

void BoxCollider::ShapeKey(float (&key)[8]) const {
    key[0] = size.x, key[1] = size.y, key[2] = size.z, key[3] = center.x, key[4] = center.y,
    key[5] = center.z;
}

btCollisionShape* SphereCollider::CreateShape(Vec3 s, bool) const {
    // A sphere can't stretch, so the largest axis scale wins: radius 0.5 at scale (1, 2, 3) gives
    // 1.5.
    float r = std::abs(radius) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (r < kMinSize) return nullptr;
    return new btSphereShape(r);
}

void SphereCollider::ShapeKey(float (&key)[8]) const {
    key[0] = radius, key[1] = center.x, key[2] = center.y, key[3] = center.z;
}

static btCollisionShape* MakeCapsule(float radius, float height, int direction, Vec3 s) {
    int axis = std::clamp(direction, 0, 2);
    float along = std::abs(s[axis]);
    float across = axis == 0 ? MaxAbs(s.y, s.z) : (axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
    float r = std::abs(radius) * across;
    float h = std::abs(height) * along;
    if (r < kMinSize) return nullptr;
    // Bullet takes the length between the cap centres, not the full height: height 2 with radius
    // 0.5 leaves 1. A height below the diameter leaves 0, which is a sphere.
    float cylinder = std::max(0.0f, h - 2 * r);
    if (axis == 0) return new btCapsuleShapeX(r, cylinder);
    if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

btCollisionShape* CapsuleCollider::CreateShape(Vec3 s, bool) const {
    return MakeCapsule(radius, height, direction, s);
}

void CapsuleCollider::ShapeKey(float (&key)[8]) const {
    key[0] = radius, key[1] = height, key[2] = static_cast<float>(direction), key[3] = center.x,
    key[4] = center.y, key[5] = center.z;
}

btCollisionShape* CharacterController::CreateShape(Vec3 s, bool) const {
    return MakeCapsule(radius, height, 1, s);
}

void CharacterController::ShapeKey(float (&key)[8]) const {
    // A controller's capsule stands along y whatever the fields say, so key[2], the direction of a
    // CapsuleCollider, is not written.
    key[0] = radius, key[1] = height, key[3] = center.x, key[4] = center.y, key[5] = center.z;
}

}  // namespace eng
