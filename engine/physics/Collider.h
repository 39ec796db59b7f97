#pragma once
#include "engine/core/Component.h"
#include "engine/physics/PhysicsSlot.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;

namespace eng {

class Rigidbody;

// Base of every collider. The component's enabled flag switches it; colliders on child objects belong
// to the nearest rigid body above them. Shapes take the object's scale.
class Collider : public Component {
  public:
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.0f;

    // The nearest rigid body at or above this object, if any.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    // The world's shape for this collider at the given scale; null when it has no volume.
    virtual btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const { return nullptr; }
    // The collider's own parameters, compared each step so edits rebuild the shape.
    virtual void ShapeKey(float (&key)[8]) const {}
    // Offset of the shape in the object's local space.
    virtual Vec3 ShapeCenter() const { return {}; }
    // Wheels and controllers are not shapes of a body.
    virtual bool IsBodyShape() const { return true; }

  protected:
    friend class PhysicsWorld;
    PhysicsSlot<physics_detail::ColliderState> slot_;
};

}  // namespace eng
